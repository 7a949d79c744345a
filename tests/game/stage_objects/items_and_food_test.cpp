// Food and items: the pop-up pictures' fixed lifetime, the scattered food's
// bounces, the lying food and item, the girls with food (partner, group
// direction, the girl who only follows), the item carrier with a free and
// with a full list, and the item dropper.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/list_entries.h"
#include "game/stage_objects/items_and_food.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "tests/game/stage_objects/food_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/story_bench.h"

namespace {

using namespace food_bench;

// Runs object entries one frame at a time on hand-placed records and checks the state, flags,
// speeds and animation they leave, along with the children they spawn. Where a test needs the
// object mover, the animation player or a player's touch, it writes the resulting field itself: x
// or z, the animation's end mark, or the taken mark through pick_up. Objects, board counters and
// the sound queue live in shared board memory, so the fixture rebuilds the board before each test,
// and loops over cases overwrite or reset what the last case left. A record is placed with flags
// 4, and its first entry frame is its start, so that frame comes before any count of frames.
struct Food : testing::Test {
    void SetUp() override
    {
        reset();
        place_food_data();
        game_bench_load_tables();
        // The entries are called directly here, not through the list walkers with their bank
        // tables as in the scripted run, so the bank that holds the records has to be selected by
        // hand.
        select_rom_bank(food_bank);
    }
    // Puts the hook table back to the game's own routines, so that a routine replaced during one
    // test can't carry over into the next.
    void TearDown() override { game_hooks = game_routines; }
};

// Frames of the entry until the object is freed; the number run.
int frames_until_freed(TypeEntry entry, uint16_t object, int limit)
{
    // Counts from 1, so the result includes the frame that frees the object. Flags of 0 mark a
    // free record. Reaching the limit gives -1, which no expected frame count can match.
    for (int n = 1; n <= limit; ++n) {
        run_entry_frame(entry, object);
        if (field_byte(object, object::flags) == 0) return n;
    }
    return -1;
}

// The 50 frames are checked in parts: 1 for the start, 1 for the pop, 32 while the picture shrinks
// and 16 more until it is freed.
TEST_F(Food, TheFoodPopAndTheCarriedItemPictureLiveExactly50Frames)
{
    const struct {
        TypeEntry entry;
        uint8_t variant;
        uint8_t kind;
        uint8_t popped_animation;
        int16_t z_speed;
    } cases[] = {
        {child_12_entry, 0x05, food_kind, 0x05, 0x300},       // the food's own picture: variant | 0x80, then restarted
        {child_1a_entry, 0x02, 0x52, 0x81, 0x100},            // carried_item_kinds[2]
        {child_1a_entry, 0xFF, 0x4F, 0x81, 0x100},            // variant -1: the byte before the table
    };
    for (const auto& c : cases) {
        // Each case begins on a fresh board, because the check of the sound queue below expects
        // exactly the one sound of this case's pop.
        reset();
        place_food_data();
        game_bench_load_tables();
        select_rom_bank(food_bank);
        uint16_t picture = place_object(child_slot(0), {{object::flags, 4}, {object::x, 200}, {object::y, 100},
                                                        {object::variant, c.variant}});
        run_entry_frame(c.entry, picture);   // start
        EXPECT_EQ(field_byte(picture, object::kind), c.kind);
        EXPECT_EQ(field_byte(picture, object::flags), 0x80);
        EXPECT_EQ(field_word(picture, object::zoom_x), 0x4040);
        field_byte(picture, object::animation) &= 0x7F;   // the sprite build takes the restart bit
        run_entry_frame(c.entry, picture);   // pop
        // The restart bit 0x80 is masked off on both sides, so only the animation number is
        // compared: 0x81 in the table stands for animation 1.
        EXPECT_EQ(field_byte(picture, object::animation) & 0x7F, c.popped_animation & 0x7F);
        EXPECT_EQ(signed_word(picture, object::z_speed), c.z_speed);
        EXPECT_EQ(signed_word(picture, object::y_speed), -0x80);
        EXPECT_EQ(field_byte(picture, object::facing) & 0x40, 0);
        EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x2401}));
        // Zoom 0x40 less 32 gives 0x20 in each byte. The rise ends on the same count: the z speed
        // is 0 afterwards and flag 0x10 has joined 0x80.
        for (int n = 1; n <= 32; ++n) run_entry_frame(c.entry, picture);
        EXPECT_EQ(field_word(picture, object::zoom_x), 0x2020);   // both zoom bytes down by one a frame
        EXPECT_EQ(field_word(picture, object::z_speed), 0);
        EXPECT_EQ(field_byte(picture, object::flags), 0x90);
        EXPECT_EQ(frames_until_freed(c.entry, picture, 100), 16) << "variant " << int(c.variant);
    }
}

TEST_F(Food, ScatteredFoodFliesAwayFromItsSourceWithARandomFraction)
{
    const struct {
        uint16_t source_x;
        uint8_t random;
        int16_t x_speed;
    } cases[] = {
        {300, 0x43, 0x0180},          // source to the right, odd random: the record's speed
        {100, 0x43, -0x0180},         // source to the left: reversed
        {200, 0x43, 0x0180},          // same x: kept
        {300, 0x42, 0x0121},          // even random 0x42: the low byte 0x42 / 2
        {100, 0xFE, -0x017F},         // 0x017F reversed
    };
    for (const auto& c : cases) {
        place_object(list_1_slot(0), {{object::flags, 0x80}, {object::x, c.source_x}});
        // Fixes the random number the start reads. An odd one leaves the record's speed alone. An
        // even one puts its half in the low byte: 0xFE / 2 = 0x7F turns 0x0180 into 0x017F. Half a
        // byte is at most 0x7F, so the even case always ends below the record's speed.
        ram_byte(ram::random_word) = c.random;
        // The behaviour field carries the address of the object the food flies away from; the
        // start compares that object's x with the food's own 200 to choose the direction.
        uint16_t food = place_object(child_slot(0), {{object::flags, 4}, {object::x, 200}, {object::y, 100},
                                                     {object::variant, 6},
                                                     {object::behaviour, object_at_slot(list_1_slot(0))}});
        scattered_food_start(food);
        EXPECT_EQ(signed_word(food, object::x_speed), c.x_speed) << "source " << c.source_x << " random " << int(c.random);
        EXPECT_EQ(field_byte(food, object::animation), 0x92);   // record 2 (variant & 3): animation 0x12 | 0x80
        EXPECT_EQ(field_byte(food, object::hit_kind), 0xFB);
        EXPECT_EQ(field_word(food, food_field::fall_acceleration), scatter_acceleration);
        EXPECT_EQ(field_word(food, object::z_speed), scatter_z_speed);
        EXPECT_EQ(field_byte(food, object::flags), 0x80);
        // Only the layer bits are compared, and they must give layer 1. The left-facing bit 0x40
        // is outside the mask.
        EXPECT_EQ(field_byte(food, object::facing) & 0x30, 0x10);
        EXPECT_EQ(field_byte(food, food_field::bounces_left), 3);
        EXPECT_EQ(field_byte(food, object::state), 1);
    }
}

// Runs the scattered food from its start until it is freed, held on the
// floor (z 0), so that it lands on the first frame on which its z speed,
// falling by 0x40 a frame, is negative; the frames of its landings and the
// z speeds it left each landing with.
struct ScatterRun {
    // Frame numbers count from 0, the start frame. A landing that frees the food is listed here
    // but has no entry in bounce_speeds, so the two lists can differ in length.
    std::vector<int> landings;
    std::vector<uint16_t> bounce_speeds;
    // For this and the two fields below, -1 means it never happened in the run.
    int hittable_from = -1;
    int vanish_from = -1;
    int freed = -1;
};

ScatterRun run_scattered_food(uint8_t variant)
{
    uint16_t food = place_object(child_slot(0), {{object::flags, 4}, {object::x, 200}, {object::y, 100},
                                                 {object::variant, variant}});
    ScatterRun run;
    // The limit of 1000 frames keeps a food that is never freed from hanging the test; freed then
    // stays -1 and the caller's comparison fails.
    for (int n = 0; n < 1000 && run.freed < 0; ++n) {
        // Taken before the entry runs, because the entry may change the state in the landing frame
        // itself. It also tells a food freed by its landing (state 1) from one freed at the end of
        // its vanishing animation (state 6).
        uint8_t state_before = field_byte(food, object::state);
        // The kind-4 animation reaches its end mark 10 frames after it starts.
        field_byte(food, object::animation_flags) = (run.vanish_from >= 0 && n >= run.vanish_from + 10) ? 1 : 0;
        set_field_word(food, object::z, 0);
        run_entry_frame(child_0e_entry, food);
        // Looked at first, since a freed record's other fields no longer describe a food and must
        // not be counted as a bounce.
        if (field_byte(food, object::flags) == 0) {
            run.freed = n;
            if (state_before == 1) run.landings.push_back(n);
            break;
        }
        // Bit 7 of the animation flags shows a landing. The loop wrote 0 or 1 there just before
        // the call, so a set bit 7 can only come from this frame's entry.
        if (state_before == 1 && field_word(food, object::z) == 0 && field_byte(food, object::animation_flags) & 0x80) {
            run.landings.push_back(n);
            run.bounce_speeds.push_back(field_word(food, object::z_speed));
            field_byte(food, object::animation_flags) = 0;
        }
        // 0xC0 is the live flag 0x80 with the hittable bit 0x40, the bit that pick_up clears. Only
        // the first such frame is kept.
        if (run.hittable_from < 0 && field_byte(food, object::flags) == 0xC0) run.hittable_from = n;
        if (run.vanish_from < 0 && field_byte(food, object::state) == 6) {
            run.vanish_from = n;
            EXPECT_EQ(field_byte(food, object::kind), 4);
            EXPECT_EQ(field_byte(food, object::animation), 0x80);
            EXPECT_EQ(field_byte(food, object::flags), 0x80);
        }
    }
    return run;
}

TEST_F(Food, ScatteredFoodOfVariant0Or1VanishesAtItsFirstLandingAHigherOneBouncesThreeTimes)
{
    // These two are freed in the landing frame and never become hittable, so no player can pick
    // them up.
    for (uint8_t variant : {0, 1}) {
        ScatterRun run = run_scattered_food(variant);
        ASSERT_EQ(run.landings.size(), 1u) << "variant " << int(variant);
        EXPECT_EQ(run.freed, run.landings[0]);
        EXPECT_EQ(run.hittable_from, -1);
    }
    // Traced through, variant 2 lands on frames 13, 30 and 39, starts to vanish on 103 and is
    // freed on 113.
    ScatterRun run = run_scattered_food(2);
    ASSERT_EQ(run.landings.size(), 3u);
    // 0x300 - 13 x 0x40 is the first negative z speed.
    EXPECT_EQ(run.landings[0], 13);
    // A z speed of exactly 0 is not yet a landing, it has to be negative. So 0x300 lasts 12 frames
    // down to 0 and lands on the 13th, and 0x200 lasts 8 and lands on the 9th. The last landing
    // leaves no speed, and the food stays down.
    EXPECT_EQ(run.bounce_speeds, (std::vector<uint16_t>{0x0400, 0x0200, 0x0000}));
    // The food can be taken from its first landing on, while it is still bouncing, not just once
    // it lies still.
    EXPECT_EQ(run.hittable_from, run.landings[0]);
    EXPECT_EQ(run.landings[1], run.landings[0] + 17);   // 0x400 - 17 x 0x40 < 0
    EXPECT_EQ(run.landings[2], run.landings[1] + 9);
    EXPECT_EQ(run.vanish_from, run.landings[2] + 64);   // lies hittable 64 frames
    EXPECT_EQ(run.freed, run.vanish_from + 10);         // freed at the animation's end mark
}

TEST_F(Food, LyingFoodWaitsForAPickupThenPopsAndVanishes)
{
    uint16_t food = place_object(list_1_slot(0), {{object::flags, 4}, {object::type, 0x27}, {object::x, 200},
                                                  {object::y, 100}, {object::variant, 0x0B}});
    run_entry_frame(list_1_27_entry, food);
    EXPECT_EQ(field_byte(food, object::flags), 0xC0);
    EXPECT_EQ(field_byte(food, object::hit_kind), food_hit_kind(5));   // (0x0B >> 1) & 0x3F
    EXPECT_EQ(field_byte(food, object::animation), 0x8B);
    EXPECT_EQ(field_word(food, object::zoom_x), 0x4040);
    // 300 frames is more than a byte timer can count, so the food has no time limit of its own and
    // waits until it is taken.
    for (int n = 0; n < 300; ++n) run_entry_frame(list_1_27_entry, food);
    EXPECT_EQ(field_byte(food, object::state), 1);
    EXPECT_EQ(field_byte(food, object::flags), 0xC0);
    pick_up(food);
    run_entry_frame(list_1_27_entry, food);
    EXPECT_EQ(field_byte(food, object::flags), 0x80);
    EXPECT_EQ(field_word(food, object::z_speed), 0x300);
    EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x2401}));
    // The same 32 frames of rising and 16 of hanging as the food pop. The pop frame above has
    // already run and isn't counted.
    EXPECT_EQ(frames_until_freed(list_1_27_entry, food, 100), 48);
}

TEST_F(Food, TheLyingItemTakesItsSetUpByTheSignedVariantAndIsFreedWhenTaken)
{
    // The variant is read as a signed number of 7 bits: bit 7 is dropped, so 0x81 is the same as
    // 0x01, and bit 6 is the sign, so 0x7F is -1 and takes the entry before the table.
    const struct {
        uint8_t variant;
        uint8_t kind;
    } cases[] = {{0x01, lying_item_kind_base + 1}, {0x81, lying_item_kind_base + 1}, {0x7F, lying_item_kind_base - 1}};
    for (const auto& c : cases) {
        uint16_t item = place_object(list_1_slot(0), {{object::flags, 4}, {object::x, 200}, {object::y, 100},
                                                      {object::variant, c.variant}});
        run_entry_frame(list_1_7c_entry, item);
        EXPECT_EQ(field_byte(item, object::kind), c.kind) << "variant " << int(c.variant);
        EXPECT_EQ(field_byte(item, object::flags), 0xC0);
        EXPECT_EQ(field_byte(item, object::state), 1);
    }
    // Goes on with the item of the last case, which still lies in slot 0 in state 1.
    uint16_t item = object_at_slot(list_1_slot(0));
    for (int n = 0; n < 10; ++n) run_entry_frame(list_1_7c_entry, item);
    EXPECT_EQ(field_byte(item, object::flags), 0xC0);
    // The item pickup: state 3, taken, the player as parent.
    set_object_fields(item, {{object::state, 3}, {object::spawn_cleared, 1}, {object::parent, player_object(0)}});
    // One frame is enough: the taken item is freed at once, without the pop and rise of the food.
    run_entry_frame(list_1_7c_entry, item);
    EXPECT_EQ(field_byte(item, object::flags), 0);
}

// Places a girl who has not started yet. Her x of 300 lies well inside the range her entry keeps,
// so she isn't freed before the test moves her.
uint16_t place_girl(uint16_t index, uint8_t variant)
{
    return place_object(list_1_slot(index), {{object::flags, 4}, {object::type, girl_type}, {object::x, 300},
                                             {object::y, 100}, {object::variant, variant}});
}

TEST_F(Food, TheGirlsPartnerComesWithMoreThanTwoPlayersUnlessHerVariantHasBit7)
{
    const struct {
        uint8_t players;
        uint8_t variant;
        bool partner;
    } cases[] = {{1, 0x02, false}, {2, 0x02, false}, {3, 0x02, true}, {4, 0x03, true}, {4, 0x82, false}};
    for (const auto& c : cases) {
        // Empties the whole list first, or the girls of the case before would be counted along
        // with this one's.
        for (uint16_t i = 0; i < object_slots::list_1_count; ++i) place_object(list_1_slot(i), {});
        board_write(board_address::enemy_player_count, c.players);
        // Values other than 0, so that the checks below prove the start clears both counters. It
        // does so for a girl with bit 7 as well.
        board_write(board_address::girl_food_drops, 5);
        board_write(board_address::girl_walk_offs, 6);
        uint16_t girl = place_girl(0, c.variant);
        run_entry_frame(list_1_30_entry, girl);
        std::vector<uint16_t> girls = live_of_type(list_1_slot(0), object_slots::list_1_count, girl_type);
        ASSERT_EQ(girls.size(), c.partner ? 2u : 1u) << "players " << int(c.players) << " variant " << int(c.variant);
        if (c.partner) {
            // live_of_type goes through the slots in order and the first girl is in slot 0, so the
            // partner is the second found. Her variant has bit 7 set, which keeps her from
            // bringing a partner of her own.
            EXPECT_EQ(field_byte(girls[1], object::variant), 0x80 + (c.variant & 3));
        }
        EXPECT_EQ(board_read(board_address::girl_food_drops), 0);
        EXPECT_EQ(board_read(board_address::girl_walk_offs), 0);
        EXPECT_EQ(field_byte(girl, object::flags), 0xC0);
        EXPECT_EQ(field_byte(girl, object::hit_kind), food_hit_kind((c.variant >> 1) & 0x3F));
        // Each variant has a pair of animations, the even one for walking and the odd one for
        // standing. Variants 0x02 and 0x82 both give 0x84 here, as bit 7 plays no part.
        EXPECT_EQ(field_byte(girl, object::animation), 0x80 + 2 * (c.variant & 0x3F));
        EXPECT_EQ(signed_word(girl, object::x_speed), -0x100);
        EXPECT_EQ(field_byte(girl, object::facing) & 0x70, 0x50);   // faces left, layer 1
        EXPECT_EQ(field_byte(girl, object::timer), 64);
    }
}

TEST_F(Food, TheGroupLeavesInTheDirectionOfTheFirstGirlToLeave)
{
    // The girls of a pair differ in bit 7, so the rule turns round once somebody has left; that
    // way the second goes to the same side as the first. Any count above 0 is treated like 1, as
    // the case with 3 shows.
    const struct {
        uint8_t walk_offs_before;
        uint8_t variant;
        int16_t x_speed;
    } cases[] = {
        {0, 0x00, -0x180},   // the first, bit 7 clear: left
        {0, 0x80, 0x180},    // the first, bit 7 set: right
        {1, 0x00, 0x180},    // a later one, bit 7 clear: right (the first, bit 7 set, went right)
        {1, 0x80, -0x180},   // a later one, bit 7 set: left (the first, bit 7 clear, went left)
        {3, 0x81, -0x180},
    };
    for (const auto& c : cases) {
        board_write(board_address::girl_walk_offs, c.walk_offs_before);
        uint16_t girl = place_girl(0, c.variant);
        girl_with_food_walk(girl);
        EXPECT_EQ(signed_word(girl, object::x_speed), c.x_speed) << "walk-offs " << int(c.walk_offs_before)
                                                                 << " variant " << int(c.variant);
        EXPECT_EQ((field_byte(girl, object::facing) & 0x40) != 0, c.x_speed < 0);
        EXPECT_EQ(board_read(board_address::girl_walk_offs), c.walk_offs_before + 1);
    }
}

TEST_F(Food, TheTouchedGirlDropsHerFoodTheOtherStands256FramesHittableThenFollows)
{
    // With two players no partner is spawned, so slot 1 is free for the second girl placed by
    // hand.
    board_write(board_address::enemy_player_count, 2);
    uint16_t touched = place_girl(0, 0x00);
    uint16_t other = place_girl(1, 0x81);
    run_entry_frame(list_1_30_entry, touched);
    // Both girls start before the pickup, because a start clears the drop counter and would hide
    // the drop from the girl who has to see it.
    run_entry_frame(list_1_30_entry, other);
    for (int n = 0; n < 10; ++n) {
        run_entry_frame(list_1_30_entry, touched);
        run_entry_frame(list_1_30_entry, other);
    }
    pick_up(touched);
    run_entry_frame(list_1_30_entry, touched);
    EXPECT_EQ(field_byte(touched, object::state), 3);
    EXPECT_EQ(field_byte(touched, object::flags), 0x80);
    EXPECT_EQ(field_byte(touched, object::animation), 0x8A);
    EXPECT_EQ(field_word(touched, object::x_speed), 0);
    EXPECT_EQ(board_read(board_address::girl_food_drops), 1);
    std::vector<uint16_t> food = live_of_type(child_slot(0), object_slots::child_count, food_pop_type);
    ASSERT_EQ(food.size(), 1u);
    EXPECT_EQ(field_byte(food[0], object::variant), 0x60);   // girl_with_food_food_drops[0]

    // The other girl sees the drop and stops at once, in her standing pose.
    run_entry_frame(list_1_30_entry, other);
    // State 2 is also what a pickup sets. Without the taken mark it leads on to 5 and 6, where she
    // stands, instead of to 3, where the food is dropped.
    EXPECT_EQ(field_byte(other, object::state), 2);
    run_entry_frame(list_1_30_entry, other);
    EXPECT_EQ(field_byte(other, object::state), 5);
    EXPECT_EQ(field_word(other, object::x_speed), 0);
    run_entry_frame(list_1_30_entry, other);
    EXPECT_EQ(field_byte(other, object::state), 6);
    EXPECT_EQ(field_byte(other, object::animation), 0x83);   // 0x81 + 2 x 1, her standing picture

    // The touched girl turns once her animation ends and leaves first: left.
    run_entry_frame(list_1_30_entry, touched);
    EXPECT_EQ(field_byte(touched, object::state), 3);
    // No animation player runs in this test, so the end mark is written by hand. The frame before
    // shows that she stays in state 3 without it.
    field_byte(touched, object::animation_flags) = 1;
    run_entry_frame(list_1_30_entry, touched);
    EXPECT_EQ(field_byte(touched, object::state), 4);
    EXPECT_EQ(field_byte(touched, object::animation), 0x88);
    EXPECT_EQ(signed_word(touched, object::x_speed), -0x180);

    // She had walked only a few of her 64 frames when she stopped, yet stands for the full 256, so
    // the wait doesn't run on the rest of the walking timer.
    for (int n = 1; n < 256; ++n) {
        run_entry_frame(list_1_30_entry, other);
        ASSERT_EQ(field_byte(other, object::state), 6) << "frame " << n;
        ASSERT_EQ(field_byte(other, object::flags), 0xC0);
    }
    run_entry_frame(list_1_30_entry, other);
    EXPECT_EQ(field_byte(other, object::state), 4);
    EXPECT_EQ(field_byte(other, object::animation), 0x82);   // her walking picture again
    EXPECT_EQ(signed_word(other, object::x_speed), -0x180);  // after the first: bit 7 set goes left too
    EXPECT_EQ(board_read(board_address::girl_walk_offs), 2);
}

TEST_F(Food, AGirlNobodyTouchesStopsAfter64FramesAndIsFreedPastTheEdge)
{
    board_write(board_address::enemy_player_count, 1);
    uint16_t girl = place_girl(0, 0x00);
    run_entry_frame(list_1_30_entry, girl);
    for (int n = 1; n < 64; ++n) run_entry_frame(list_1_30_entry, girl);
    EXPECT_EQ(field_byte(girl, object::state), 1);
    run_entry_frame(list_1_30_entry, girl);
    EXPECT_EQ(field_byte(girl, object::state), 5);
    EXPECT_EQ(field_word(girl, object::x_speed), 0);
    // Her entry frees her once x - 64 is 400 or more.
    for (uint16_t x : {uint16_t{463}, uint16_t{64}}) {
        // 463 - 64 = 399 is the last x kept on the right and 64 - 64 = 0 the last on the left.
        set_field_word(girl, object::x, x);
        run_entry_frame(list_1_30_entry, girl);
        EXPECT_NE(field_byte(girl, object::flags), 0) << "x " << x;
    }
    for (uint16_t x : {uint16_t{464}, uint16_t{63}}) {
        // The x before has already freed her, so she is made live again; otherwise the second
        // check would pass without testing anything. x 63 is caught by the same comparison, as 63
        // - 64 wraps to 0xFFFF in an unsigned word.
        field_byte(girl, object::flags) = 0xC0;
        set_field_word(girl, object::x, x);
        run_entry_frame(list_1_30_entry, girl);
        EXPECT_EQ(field_byte(girl, object::flags), 0) << "x " << x;
    }
}

// The field pick_up uses as the taken mark is placed already set, so a start that failed to clear
// it would look like a pickup.
uint16_t place_carrier(uint8_t type, uint8_t variant)
{
    return place_object(list_1_slot(0), {{object::flags, 4}, {object::type, type}, {object::x, 300},
                                         {object::y, 100}, {object::variant, variant}, {object::spawn_cleared, 1}});
}

TEST_F(Food, TheItemCarrierWalksInStandsGivesItsItemAndLeaves)
{
    uint16_t carrier = place_carrier(0x79, 0x81);   // 7-bit signed: set-up and item 1
    run_entry_frame(list_1_79_entry, carrier);
    EXPECT_EQ(field_byte(carrier, object::kind), carrier_kind_base + 1);
    EXPECT_EQ(field_byte(carrier, food_field::taken), 0);
    EXPECT_EQ(signed_word(carrier, object::x_speed), -0x100);
    for (int n = 0; n < 64; ++n) run_entry_frame(list_1_79_entry, carrier);
    EXPECT_EQ(field_byte(carrier, object::state), 5);
    EXPECT_EQ(field_word(carrier, object::x_speed), 0);
    run_entry_frame(list_1_79_entry, carrier);
    EXPECT_EQ(field_byte(carrier, object::state), 6);   // its timer stands at 0: 256 frames
    for (int n = 1; n < 256; ++n) run_entry_frame(list_1_79_entry, carrier);
    EXPECT_EQ(field_byte(carrier, object::state), 6);
    EXPECT_EQ(field_byte(carrier, object::flags), 0xC0);
    // The pickup comes after 255 frames of standing, just before the wait would run out, and still
    // counts.
    pick_up(carrier);
    run_entry_frame(list_1_79_entry, carrier);
    std::vector<uint16_t> items = live_of_type(child_slot(0), object_slots::child_count, carried_item_type);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(field_byte(items[0], object::variant), 0x71);
    // The carrier keeps the address of the item it spawned; with no free slot this field holds
    // 0xFFFF instead.
    EXPECT_EQ(field_word(carrier, food_field::given_item), items[0]);
    EXPECT_EQ(field_byte(carrier, object::flags), 0x80);
    EXPECT_EQ(field_byte(carrier, object::animation), 0x84);
    EXPECT_EQ(field_byte(carrier, object::state), 3);
    run_entry_frame(list_1_79_entry, carrier);
    EXPECT_EQ(field_byte(carrier, object::state), 3);
    field_byte(carrier, object::animation_flags) = 1;
    run_entry_frame(list_1_79_entry, carrier);
    EXPECT_EQ(field_byte(carrier, object::animation), 0x80);
    EXPECT_EQ(signed_word(carrier, object::x_speed), -0x180);
    EXPECT_EQ(field_byte(carrier, object::state), 4);
}

TEST_F(Food, TheItemCarrierWithTheChildListFullLeavesWithoutAnItem)
{
    // A slot with flags other than 0 is in use, so filling them all leaves the spawn no place for
    // the item.
    for (uint16_t i = 0; i < object_slots::child_count; ++i) place_object(child_slot(i), {{object::flags, 0x80}});
    uint16_t carrier = place_carrier(0x79, 0x7F);   // 7-bit signed -1: the entries before the tables
    run_entry_frame(list_1_79_entry, carrier);
    EXPECT_EQ(field_byte(carrier, object::kind), carrier_kind_base - 1);
    pick_up(carrier);
    run_entry_frame(list_1_79_entry, carrier);
    EXPECT_EQ(field_word(carrier, food_field::given_item), 0xFFFF);
    EXPECT_EQ(signed_word(carrier, object::x_speed), -0x180);
    // With nothing to give, it skips state 3 and its animation and walks off in the very frame
    // that handles the pickup.
    EXPECT_EQ(field_byte(carrier, object::state), 4);
    EXPECT_EQ(field_byte(carrier, object::flags), 0x80);   // the pickup cleared its hittable bit
}

TEST_F(Food, TheItemDropperDropsWhenTakenAndRunsOffOnWhatIsLeftOfItsTimer)
{
    uint16_t dropper = place_carrier(0x7A, 0x00);
    run_entry_frame(list_1_7a_entry, dropper);
    EXPECT_EQ(field_byte(dropper, object::kind), dropper_kind);
    EXPECT_EQ(field_byte(dropper, object::flags), 0xC0);
    for (int n = 0; n < 10; ++n) run_entry_frame(list_1_7a_entry, dropper);   // timer 54 left
    pick_up(dropper);
    run_entry_frame(list_1_7a_entry, dropper);
    std::vector<uint16_t> items = live_of_type(child_slot(0), object_slots::child_count, carried_item_type);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(field_byte(items[0], object::variant), 0x77);
    EXPECT_EQ(field_byte(dropper, object::animation), 0x82);
    EXPECT_EQ(field_byte(dropper, object::flags), 0x80);
    EXPECT_EQ(field_word(dropper, object::x_speed), 0);
    // The frame that drops the item doesn't count the timer down, so all 54 frames are still to
    // come: 53 in state 3, and on the 54th it runs off. Unlike the carrier, it doesn't wait for an
    // animation's end mark.
    for (int n = 1; n < 54; ++n) run_entry_frame(list_1_7a_entry, dropper);
    EXPECT_EQ(field_byte(dropper, object::state), 3);
    run_entry_frame(list_1_7a_entry, dropper);
    EXPECT_EQ(field_byte(dropper, object::state), 4);
    EXPECT_EQ(signed_word(dropper, object::x_speed), -0x200);
    EXPECT_EQ(field_byte(dropper, object::animation), 0x80);
}

TEST_F(Food, TheItemDropperInState2WithoutTheTakenMarkWaitsThereAndItsEntryFreesIt)
{
    uint16_t dropper = place_carrier(0x7A, 0x00);
    // Sets the fields directly instead of running the start. The x speed of 0xFF00, a pixel a
    // frame to the left, is there to show that state 2 stops it.
    set_object_fields(dropper, {{object::flags, 0xC0}, {object::state, 2}, {object::spawn_cleared, 0},
                                {object::x_speed, 0xFF00}});
    for (int n = 0; n < 300; ++n) {
        run_entry_frame(list_1_7a_entry, dropper);
        // pick_up returns early for an object in state 2 and so never sets the taken mark. That is
        // why no item appears however long this goes on.
        pick_up(dropper);   // it stands in state 2: the pickup changes nothing
        ASSERT_EQ(field_byte(dropper, object::state), 2);
    }
    EXPECT_EQ(field_word(dropper, object::x_speed), 0);
    EXPECT_EQ(field_byte(dropper, object::flags), 0xC0);
    EXPECT_TRUE(live_of_type(child_slot(0), object_slots::child_count, carried_item_type).empty());
    // 447 - 16 = 431 is the last x kept, so the dropper's range is not the girl's: she is already
    // freed at 464 - 64 = 400, counted from a different left edge.
    set_field_word(dropper, object::x, 447);
    run_entry_frame(list_1_7a_entry, dropper);
    EXPECT_EQ(field_byte(dropper, object::flags), 0xC0);
    set_field_word(dropper, object::x, 448);   // x - 16 reaches 432
    run_entry_frame(list_1_7a_entry, dropper);
    EXPECT_EQ(field_byte(dropper, object::flags), 0);
}

TEST_F(Food, TheItemDropperWaits256FramesWithItsTimerAt0)
{
    uint16_t dropper = place_carrier(0x7A, 0x00);
    // Put straight into the waiting state. A byte timer counted down from 0 wraps to 255 and is
    // back at 0 on the 256th frame, so 0 gives the longest wait.
    set_object_fields(dropper, {{object::flags, 0xC0}, {object::state, 6}, {object::timer, 0}});
    for (int n = 1; n < 256; ++n) run_entry_frame(list_1_7a_entry, dropper);
    EXPECT_EQ(field_byte(dropper, object::state), 6);
    run_entry_frame(list_1_7a_entry, dropper);
    EXPECT_EQ(field_byte(dropper, object::state), 4);
    EXPECT_EQ(field_byte(dropper, object::animation), 0x81);
    // Left alone, it goes at 1 pixel a frame with animation 1; after dropping its item it runs at
    // 2 pixels a frame with animation 0.
    EXPECT_EQ(signed_word(dropper, object::x_speed), -0x100);
}

}  // namespace
