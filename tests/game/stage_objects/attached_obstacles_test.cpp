// The cemetery obstacle (its food chosen by the scores, its stamp only on
// the screen, the food it turns into) and the attached obstacles (their
// damage by the player count, the slide that ends in the air).
#include <gtest/gtest.h>

#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/list_entries.h"
#include "game/stage_objects/attached_obstacles.h"
#include "game/stage_objects/obstacles.h"
#include "tests/game/stage_objects/obstacle_bench.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace obstacle_bench;

// Laid out as rows of eight bytes, one byte per variant, so the element read is row * 8 + variant.
// Row 5 with variant 3 gives element 43, which the fixture fills with 0x40 + 43 = 0x6B.
constexpr uint16_t food_table = 0x7B68;
// Eight big-endian words, one per variant, fill 0x7B58 to 0x7B67, so this table ends right where
// the food table starts. A ninth entry would overwrite the first foods.
constexpr uint16_t xs_table = 0x7B58;
constexpr uint16_t attached_box = 0x7AA8;
// Kept different from 16, the damage expected with three or more players, so that the two sources
// of the damage can be told apart.
constexpr uint8_t box_damage = 5;

// Each test starts from the same banked tables and a floor map full of 0x01. The tests place one
// object in list 1, call its entry or a single routine, and read the object's record and the floor
// map back.
struct AttachedAndCemeteryObstacles : testing::Test {
    void SetUp() override
    {
        reset_obstacle_bench();
        // Food element i holds 0x40 + i; the x of variant v is 0x0100 + v.
        std::vector<uint8_t> food;
        // Each element gets its own value, from 0x40 to 0x7F, so a food byte read back names the
        // exact row and variant it was taken from.
        for (uint8_t i = 0; i < 64; ++i) food.push_back(static_cast<uint8_t>(0x40 + i));
        place_banked_bytes(obstacle_bank, food_table, food);
        std::vector<uint8_t> xs;
        for (uint8_t v = 0; v < 8; ++v) xs.insert(xs.end(), {0x01, v});
        place_banked_bytes(obstacle_bank, xs_table, xs);
        place_banked(obstacle_bank, attached_box, {box_damage, 0x02, 0, 0, 0, 0, 0, 0});
        finish_obstacle_bench();
        // 0x01 is the value of an unstamped cell in these tests; a stamped one reads 0x03, and
        // taking the stamp away must bring 0x01 back.
        fill_floor_map(0x01);
    }
    void TearDown() override
    {
        // The hooks and the two wide-screen margins are globals that outlive a test, so they go
        // back to their normal values here. A margin left at 32 would shift the screen limit for
        // whichever test runs next.
        game_hooks = game_routines;
        wide_object_left = 0;
        wide_object_right = 0;
    }
};

// The row is the low three bits of the byte sum: 0x75 & 7 = 5, and 0xFF + 0x02 = 0x101 wraps to
// 0x01, so row 1. The variant then picks the column in that row and, on its own, the x.
TEST_F(AttachedAndCemeteryObstacles, TheScoresLowBytesChooseTheFoodRow)
{
    // Low bytes 0x25 + 0x50 + 0 + 0 = 0x75: row 5; with 0xFF and 0x02 the
    // sum wraps to 1.
    const struct {
        uint8_t lows[4];
        uint8_t variant;
        uint8_t food;
    } cases[] = {{{0x25, 0x50, 0x00, 0x00}, 3, 0x40 + 5 * 8 + 3},
                 {{0xFF, 0x02, 0x00, 0x00}, 0, 0x40 + 1 * 8},
                 {{0x00, 0x00, 0x00, 0x00}, 7, 0x40 + 7}};
    for (const auto& c : cases) {
        // The player records are 8 bytes apart. Offset 4 takes 0x12 and offset 5 takes the low
        // byte that the sum uses.
        for (uint16_t p = 0; p < 4; ++p)
            set_ram_bytes(static_cast<uint16_t>(ram::player_status_records + 8 * p + 4), {0x12, c.lows[p]});
        uint16_t object = place_on_cell(list_1_slot(0), 5, 10, {{object::variant, c.variant}});
        // Read before the call, because placing the obstacle moves its y by 2 and the check needs
        // the old value.
        uint16_t y = field_word(object, object::y);
        cemetery_obstacle_place(object);
        EXPECT_EQ(field_byte(object, cemetery_obstacle::food), c.food);
        EXPECT_EQ(field_word(object, object::x), 0x0100 + c.variant);
        EXPECT_EQ(field_word(object, object::y), y - 2);
        EXPECT_EQ(field_byte(object, object::facing), 0x10);
        EXPECT_EQ(field_byte(object, object::state), 1);
    }
}

// In state 1 the obstacle waits until its x comes inside the right limit, then stamps the floor
// and goes to state 2. Without margins the limit is 352, so 351 stamps and 352 does not; a right
// margin of 32 moves it to 384.
TEST_F(AttachedAndCemeteryObstacles, ItStampsOnlyOnceOnTheScreen)
{
    const struct {
        int32_t left, right;
        uint16_t x;
        bool stamps;
    } cases[] = {{0, 0, 352, false}, {0, 0, 351, true}, {16, 32, 383, true}, {16, 32, 384, false}};
    for (const auto& c : cases) {
        // An earlier case may have stamped cells near this one, so the floor is made plain again
        // before each case.
        fill_floor_map(0x01);
        wide_object_left = c.left;
        wide_object_right = c.right;
        uint16_t object = place_on_cell(list_1_slot(0), 5, 10, {{object::state, 1}});
        set_object_fields(object, {{object::x, c.x}});
        list_1_5f_entry(object, 1);
        EXPECT_EQ(field_byte(object, object::state), c.stamps ? 2 : 1) << c.x;
        // Cells are 8 pixels wide and the first column starts at x 64: for x 351, (351 - 64) / 8 =
        // 35. The remainder by 64 keeps the column inside the map's width.
        uint16_t column = static_cast<uint16_t>((c.x - 64) / 8 % 64);
        EXPECT_EQ(ram_byte(floor_cell_address(5, column)), c.stamps ? 0x03 : 0x01) << c.x;
    }
    // Every x: it stamps while x + L < L + R + 352 (unsigned 16-bit).
    for (int32_t left : {0, 16}) {
        SCOPED_TRACE(left);
        wide_object_left = left;
        wide_object_right = 32;
        fill_floor_map(0x01);
        // The obstacle is placed anew for each x, since a stamp leaves it in state 2 and the next
        // x must start from state 1.
        auto stamps = [](uint16_t x) {
            uint16_t object = place_on_cell(list_1_slot(0), 5, 10, {{object::state, 1}});
            set_object_fields(object, {{object::x, x}});
            cemetery_obstacle_stamp(object);
            bool stamped = field_byte(object, object::state) == 2;
            // The stamp has to be taken off the floor again, or the next x would meet cells that
            // are already marked.
            if (stamped) fill_floor_map(0x01);
            return stamped;
        };
        // The 16-bit wrap matters for an x just left of zero: with a left margin of 16, x 0xFFF0
        // gives a sum of 0, below the limit of 400, so it stamps. Comparing plain integers would
        // give the opposite answer.
        auto bounds = [left](uint16_t x) {
            return static_cast<uint16_t>(x + left) < static_cast<uint16_t>(left + 32 + 352);
        };
        EXPECT_TRUE(x_sweep_differences(stamps, bounds).empty());
    }
}

// State 0xFF first takes the stamp off the floor and throws the food up, then lets it move until
// it lands and changes type. The variant changes at the first step (3 to 2, 4 to 0), while the
// food byte stays as it was through to the end.
TEST_F(AttachedAndCemeteryObstacles, AGrabBreaksItOpenAndItsFoodBecomesALyingFood)
{
    const struct {
        uint8_t variant;
        uint8_t food_variant;
    } cases[] = {{3, 2}, {4, 0}};
    for (const auto& c : cases) {
        fill_floor_map(0x01);
        uint16_t object = place_on_cell(list_1_slot(0), 5, 10, {{object::type, 0x5F}, {object::state, 2},
                                                                {object::variant, c.variant},
                                                                {cemetery_obstacle::food, 0x31}});
        // The cells must really be stamped first, otherwise finding 0x01 after the grab would
        // prove nothing. A result other than 0 ends the test here.
        ASSERT_EQ(obstacle_stamp_floor_map(object, 2), 0);
        field_byte(object, object::state) = 0xFF;
        list_1_5f_entry(object, 0xFF);
        EXPECT_EQ(ram_byte(floor_cell_address(5, 10)), 0x01);   // un-stamped
        EXPECT_EQ(field_word(object, object::z_speed), 0x800);
        EXPECT_EQ(field_byte(object, object::kind), 9);
        EXPECT_EQ(field_byte(object, object::variant), c.food_variant);
        EXPECT_EQ(field_byte(object, object::animation), c.food_variant | 0x80);
        EXPECT_EQ(field_byte(object, obstacle::step), 2);

        // In the air it falls; on the ground it becomes type 0x27 in state 0.
        set_object_fields(object, {{object::z, 40}});
        list_1_5f_entry(object, 0xFF);
        EXPECT_EQ(field_byte(object, object::type), 0x5F);
        // A z speed of 0xFF00 is -0x100 as a signed word, so the food is moving down at height 0,
        // which counts as landing.
        set_object_fields(object, {{object::z, 0}, {object::z_speed, 0xFF00}});
        uint16_t x = field_word(object, object::x);
        list_1_5f_entry(object, 0xFF);
        EXPECT_EQ(field_byte(object, object::type), 0x27);
        EXPECT_EQ(field_byte(object, object::state), 0);
        EXPECT_EQ(field_word(object, object::x), x);
        EXPECT_EQ(field_byte(object, cemetery_obstacle::food), 0x31);
        EXPECT_EQ(field_byte(object, object::variant), c.food_variant);
    }
}

// The first call only starts the wait and sets step 1. Fifteen more calls leave the object in use
// and the next one clears its flags, so it goes in the sixteenth call after the first.
TEST_F(AttachedAndCemeteryObstacles, WithoutFoodItVanishesSixteenFramesLater)
{
    uint16_t object = place_on_cell(list_1_slot(0), 5, 10, {{object::state, 0xFE}});
    list_1_5f_entry(object, 0xFE);
    EXPECT_EQ(field_byte(object, obstacle::step), 1);
    for (int frame = 1; frame < 16; ++frame) list_1_5f_entry(object, 0xFE);
    EXPECT_NE(field_byte(object, object::flags), 0);
    list_1_5f_entry(object, 0xFE);
    EXPECT_EQ(field_byte(object, object::flags), 0);
}

// With two players the damage comes from the hit box in the bank; with three or four it is a fixed
// 16 in its place. The x speed 0xFD00 is negative, which is why facing bit 0x40 is expected.
TEST_F(AttachedAndCemeteryObstacles, TheAttachedObstacleHurtsMoreWithThreePlayers)
{
    const struct {
        uint8_t players;
        uint8_t damage;
    } cases[] = {{2, box_damage}, {3, 16}, {4, 16}};
    for (const auto& c : cases) {
        ram_byte(ram::players) = c.players;
        uint16_t object = place_on_cell(list_1_slot(0), 5, 10, {{object::state, 3}, {object::variant, 0x85},
                                                                {object::x_speed, 0xFD00}});
        attached_obstacle_lie_down(object);
        EXPECT_EQ(field_byte(object, object::damage), c.damage);
        EXPECT_EQ(field_byte(object, object::animation), 0x85);
        EXPECT_EQ(field_byte(object, object::state), 4);
        EXPECT_EQ(field_byte(object, object::facing) & 0x40, 0x40);   // along its x speed
    }
}

// No x speed is given and z 24 is above the ground at 8, so the slide goes straight to state 0xFE
// and clears the sub-step, without passing through the fall.
TEST_F(AttachedAndCemeteryObstacles, ASlideStoppedInTheAirEndsInTheSameFrame)
{
    uint16_t object = place_on_cell(list_1_slot(0), 5, 10,
                                    {{object::state, 6}, {object::z, 24}, {object::ground, 8}, {obstacle::sub_step, 3}});
    attached_obstacle_slide(object);
    EXPECT_EQ(field_byte(object, object::state), 0xFE);
    EXPECT_EQ(field_byte(object, obstacle::sub_step), 0);
    EXPECT_EQ(field_byte(object, object::flags), 0x80);

    // Still sliding: back to the fall while above the ground.
    set_object_fields(object, {{object::state, 6}, {object::x_speed, 0x0200}, {object::flags, 0x80}});
    attached_obstacle_slide(object);
    EXPECT_EQ(field_byte(object, object::state), 5);
    EXPECT_EQ(field_byte(object, object::flags), 0x88);
}

// Waiting, an attached obstacle drops (state 0xFF, sub-step 0) when its
// holder goes down (state 4; type 0x28's wait) or is hurt (a state of 0x80
// or more; type 0x17's), and stays in its wait otherwise.
TEST_F(AttachedAndCemeteryObstacles, TheAttachedObstaclesDropWhenTheirHolderGoesDownOrIsHurt)
{
    // The states sit on both sides of each limit. 0xFF does not drop the object in the first wait,
    // so that wait compares for exactly 4, while 0x7F and 0x80 show that the second one looks for
    // 0x80 and above.
    const struct {
        uint8_t holder_state;
        bool down_drops, hurt_drops;
    } cases[] = {{2, false, false}, {3, false, false}, {4, true, false},    {5, false, false},
                 {0x7F, false, false}, {0x80, false, true}, {0xFE, false, true}, {0xFF, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("holder state " + std::to_string(c.holder_state));
        const uint16_t holder = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::state, c.holder_state}});
        for (const bool hurt_wait : {false, true}) {
            // Placed anew for each wait, since a drop changes the state. The sub-step starts at 3
            // so that clearing it to 0 can be seen.
            const uint16_t object = place_on_cell(list_1_slot(0), 5, 10,
                                                  {{object::state, 1}, {object::parent, holder}, {obstacle::sub_step, 3}});
            if (hurt_wait)
                attached_obstacle_wait_holder_hurt(object);
            else
                attached_obstacle_wait_holder_down(object);
            const bool drops = hurt_wait ? c.hurt_drops : c.down_drops;
            EXPECT_EQ(field_byte(object, object::state), drops ? 0xFF : 1) << (hurt_wait ? "hurt" : "down");
            EXPECT_EQ(field_byte(object, obstacle::sub_step), drops ? 0 : 3) << (hurt_wait ? "hurt" : "down");
        }
    }
}

// The timer is lowered first and tested afterwards: from 2 the first call leaves 1 and the object
// stays, the second reaches 0 and clears the flags.
TEST_F(AttachedAndCemeteryObstacles, CountDownToFreeFreesInTheFrameItWasOne)
{
    uint16_t object = place_on_cell(list_1_slot(0), 5, 10, {{object::timer, 2}});
    count_down_to_free(object);
    EXPECT_EQ(field_byte(object, object::flags), 0x80);
    count_down_to_free(object);
    EXPECT_EQ(field_byte(object, object::flags), 0);
    EXPECT_EQ(field_byte(object, object::timer), 0);
}

}  // namespace
