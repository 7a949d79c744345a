// Enemy type 0x79: the left edge that frees it (widened by the side
// column), its placing and wait for a player, the strikes that send it off
// after the fourth, a player in a special state, and the states that take
// no hits.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/game_hooks.h"
#include "game/enemies/enemy_79.h"
#include "tests/game/enemies/bank_18_fixture.h"

namespace {

using namespace enemy_fixture;
using bank_18_fixture::queued_sound_bytes;

// Puts the enemy of type 0x79 into chosen states and checks where each leads by its record, flags
// and queued sounds. SetUp places a two-byte record for each state, animation first and timer
// second, so a newly entered state can be told by animation 0xA0 plus its number. Most tests skip
// the placing: standing() makes an enemy already in a state, and one call of frame() shows the
// outcome. The player's record serves as both target and attacker.
constexpr uint8_t enemy_79_bank = 0x1E;
// State n's record: animation 0xA0 + n, timer timers[n].
constexpr uint8_t timers[15] = {0, 0, 5, 0, 3, 2, 4, 2, 0, 0, 0, 0, 0, 0, 6};

struct Enemy79 : testing::Test {
    uint16_t player = 0;

    void SetUp() override
    {
        bank_18_fixture::start_bank_18_bench();
        std::vector<uint8_t> records;
        for (uint8_t n = 0; n < 15; ++n) records.insert(records.end(), {static_cast<uint8_t>(0xA0 + n), timers[n]});
        // The 15 records of two bytes fill 0x7F7C to 0x7F99 and the standing record follows at
        // 0x7F9A without a gap, so a sixteenth state would overlap it.
        place_banked_bytes(enemy_79_bank, 0x7F7C, records);
        place_banked(enemy_79_bank, 0x7F9A, {0x10, 8, 0x20, 0});   // standing
        place_banked(enemy_79_bank, 0x7F9E, {0x30, 8, 0x20, 8});   // striking
        place_banked(enemy_79_bank, 0x7FA2, {2, 2, 2, 2});         // beaten at vitality 2 or less
        player = bank_18_fixture::finish_enemy_bench(enemy_79_bank);
        // The bench leaves the player at x 200, which is also where the tests put the enemy. At
        // 300 it is 100 away, outside the 48 that wakes the enemy.
        set_object_fields(player, {{object::x, 300}});
        ram_byte(ram::players) = 1;
        ram_byte(ram::playing) = 0x01;
        ram_byte(ram::random_word) = 0x01;
    }

    // The side column is a global that outlives the test, so a 48 left in it would shift the left
    // edge for the tests that follow.
    void TearDown() override { wide_object_left = 0; }

    // The timer of 50 keeps a state from running out by time within a single frame.
    static uint16_t standing(uint8_t state, uint16_t x = 200)
    {
        uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x79}, {object::x, x},
                                                      {object::y, 120}, {object::vitality, 8}});
        field_byte(enemy, enemy_79::state) = state;
        field_byte(enemy, enemy_79::timer) = 50;
        return enemy;
    }

    // The second argument can stay 0 because the routine goes by the enemy's own state field,
    // which standing() fills.
    static void frame(uint16_t enemy) { enemy_79_update(enemy, 0); }

    // A player's counted hit (kind 17) on the enemy this frame.
    void strike_it(uint16_t enemy)
    {
        field_byte(enemy, object::flags) |= object_flag::hit;
        field_byte(enemy, object::hit_received) = 17;
        set_field_word(enemy, object::attacker, player);
    }
};

// The edge is 64 less the side column, compared as signed numbers. With 48 it lies at 16, so 16
// stays and 15 goes; 0xFFF0 is -16 and goes too.
TEST_F(Enemy79, IsFreedLeftOfX64OrOfTheSideColumn)
{
    struct Case {
        uint16_t x;
        int32_t left;
        bool freed;
    };
    for (Case c : {Case{63, 0, true}, Case{64, 0, false}, Case{0xFFF0, 0, true}, Case{16, 48, false},
                   Case{15, 48, true}, Case{63, 48, false}}) {
        SCOPED_TRACE(testing::Message() << c.x << " side column " << c.left);
        wide_object_left = c.left;
        uint16_t enemy = standing(0x7F, c.x);   // a state that runs nothing
        frame(enemy);
        EXPECT_EQ(field_byte(enemy, object::flags), c.freed ? 0 : 0xC0);
    }
    // Every x: kept while x, signed, is 64 - L or more.
    for (int32_t left : {0, 48}) {
        SCOPED_TRACE(testing::Message() << "side column " << left);
        wide_object_left = left;
        auto kept = [](uint16_t x) {
            uint16_t enemy = standing(0x7F, x);
            frame(enemy);
            return field_byte(enemy, object::flags) != 0;
        };
        EXPECT_TRUE(x_sweep_differences(kept, [left](uint16_t x) { return static_cast<int16_t>(x) >= 64 - left; }).empty());
    }
}

// The mark is a world position: camera 1000 plus x 200 plus 96 is 1296. The player has to be
// nearer than 48, so x 248 does not wake the enemy and 247 does. Its flags then become 0x80,
// without the 0x40 that standing() sets.
TEST_F(Enemy79, IsPlacedThenWaitsForAPlayerWithin48)
{
    set_ram_word(ram::camera_x, 1000);
    uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x79}, {object::x, 200},
                                                  {object::y, 120}});
    frame(enemy);
    EXPECT_EQ(field_byte(enemy, object::kind), 0xB9);
    EXPECT_EQ(field_byte(enemy, object::vitality), 8);
    EXPECT_EQ(field_byte(enemy, object::class_), 0xFF);
    EXPECT_EQ(field_word(enemy, enemy_79::mark), 1000 + 200 + 96);
    EXPECT_EQ(field_byte(enemy, enemy_79::state), 1);
    set_object_fields(player, {{object::x, 248}});   // 48 away: not yet
    frame(enemy);
    EXPECT_EQ(field_byte(enemy, enemy_79::state), 1);
    set_object_fields(player, {{object::x, 247}});
    frame(enemy);
    EXPECT_EQ(field_byte(enemy, enemy_79::state), 2);
    EXPECT_EQ(field_byte(enemy, object::flags), 0x80);
    EXPECT_EQ(field_byte(enemy, object::animation), 0xA2);
    EXPECT_EQ(field_byte(enemy, enemy_79::timer), timers[2]);
}

TEST_F(Enemy79, TheWalkStopsInXPastItsMarkAndInBothOnlyBeforeACellOf0xFF)
{
    // The camera at 1000 and x 200: world x 1200. The mark still at or
    // beyond it keeps the x speed; one below it stops x only. Only a cell
    // of 0xFF ahead stops both speeds: other walls (bit 7) do not.
    struct Case {
        uint16_t mark;
        uint8_t cell_ahead;
        uint16_t x_speed, y_speed;
    };
    for (Case c : {Case{1200, 0x00, 0x0100, 0x0040}, Case{1199, 0x00, 0x0000, 0x0040},
                   Case{1201, 0x00, 0x0100, 0x0040}, Case{1300, 0xFF, 0x0000, 0x0000},
                   Case{1300, 0xFE, 0x0100, 0x0040}, Case{1300, 0x80, 0x0100, 0x0040},
                   Case{1199, 0xFF, 0x0000, 0x0000}}) {
        SCOPED_TRACE(testing::Message() << "mark " << c.mark << " cell " << std::hex << int{c.cell_ahead});
        set_ram_word(ram::camera_x, 1000);
        // The whole map gets the one value, so it does not matter which cell the enemy looks at.
        fill_floor_map(c.cell_ahead);
        uint16_t enemy = standing(2);
        set_object_fields(enemy, {{object::x_speed, 0x0100}, {object::y_speed, 0x0040}});
        set_field_word(enemy, enemy_79::mark, c.mark);
        field_byte(enemy, enemy_79::timer) = 2;
        frame(enemy);
        EXPECT_EQ(field_word(enemy, object::x_speed), c.x_speed);
        EXPECT_EQ(field_word(enemy, object::y_speed), c.y_speed);
        EXPECT_EQ(field_byte(enemy, enemy_79::state), 2) << "walks on while its timer runs";
        EXPECT_EQ(field_byte(enemy, enemy_79::timer), 1);
    }
}

TEST_F(Enemy79, AfterFourStrikesItRunsOff)
{
    set_object_fields(player, {{object::x, 220}});
    uint16_t enemy = standing(6);
    for (int f = 0; f < 200 && field_byte(enemy, enemy_79::state) != 11; ++f) {
        uint8_t state = field_byte(enemy, enemy_79::state);
        // frame() does not run animations, so the bit for a finished one is set by hand in state
        // 8; without it the enemy could not get through its strikes.
        field_byte(enemy, object::animation_flags) = state == 8 ? 0x01 : 0x00;
        frame(enemy);
    }
    ASSERT_EQ(field_byte(enemy, enemy_79::state), 11);
    EXPECT_EQ(field_byte(enemy, enemy_79::strike_count), 4);
    EXPECT_NE(field_byte(enemy, object::flags) & object_flag::invulnerable, 0);
    std::vector<uint8_t> sounds = queued_sound_bytes();
    // Four strikes (0x1C00), then the run-off (0x1900).
    EXPECT_EQ(sounds, (std::vector<uint8_t>{0x1C, 0x00, 0x1C, 0x00, 0x1C, 0x00, 0x1C, 0x00, 0x19, 0x00}));
}

// State 6 and a player 20 away are the same as in the test before; the player's state 0x80 alone
// makes the enemy go to state 9 instead of striking.
TEST_F(Enemy79, APlayerInASpecialStateSendsItToWaitForItsMoment)
{
    set_object_fields(player, {{object::x, 220}, {object::state, 0x80}});
    uint16_t enemy = standing(6);
    frame(enemy);
    EXPECT_EQ(field_byte(enemy, enemy_79::state), 9);
    EXPECT_EQ(field_byte(enemy, object::animation), 0xA9);
}

// A hit that counts leads to state 12 with flags 0x80 and sound 0x66. One that does not leaves its
// flag set and queues nothing. 0x84 is state 4 with bit 7 added, and it takes the hit as 4 does.
TEST_F(Enemy79, TakesNoHitsInItsWalkingReadyRunningAndBeatenStates)
{
    struct Case {
        uint8_t state;
        bool hit_counts;
    };
    for (Case c : {Case{1, false}, Case{2, false}, Case{3, false}, Case{11, false}, Case{13, false}, Case{14, false},
                   Case{12, false}, Case{4, true}, Case{7, true}, Case{9, true}, Case{10, true}, Case{0x84, true}}) {
        SCOPED_TRACE(int{c.state});
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        uint16_t enemy = standing(c.state);
        strike_it(enemy);
        frame(enemy);
        if (c.hit_counts) {
            EXPECT_EQ(field_byte(enemy, enemy_79::state), 12);
            EXPECT_EQ(field_byte(enemy, object::flags), 0x80);
            EXPECT_EQ(queued_sound_bytes(), (std::vector<uint8_t>{0x66, 0x00}));
        } else {
            // An enemy that starts in state 12 may stay there, so for that case the check is
            // against 13, the beaten state.
            EXPECT_NE(field_byte(enemy, enemy_79::state), 12 + (c.state == 12 ? 1 : 0));
            EXPECT_NE(field_byte(enemy, object::flags) & object_flag::hit, 0);
            EXPECT_EQ(queued_sound_bytes(), std::vector<uint8_t>{});
        }
    }
}

// Vitality 2 is at the limit set in the table at 0x7FA2, so the hit leads to state 13 and adds
// sound 0x10, where an enemy with vitality 8 goes to 12. Once the animation is marked as finished,
// the next frame frees the record.
TEST_F(Enemy79, AHitThatBeatsItEndsInItsBeatenState)
{
    uint16_t enemy = standing(4);
    field_byte(enemy, object::vitality) = 2;
    strike_it(enemy);
    frame(enemy);
    EXPECT_EQ(field_byte(enemy, enemy_79::state), 13);
    EXPECT_EQ(queued_sound_bytes(), (std::vector<uint8_t>{0x66, 0x00, 0x10, 0x00}));
    field_byte(enemy, object::animation_flags) = 0x01;
    frame(enemy);
    EXPECT_EQ(field_byte(enemy, object::flags), 0);
    EXPECT_EQ(field_byte(enemy, object::points) & 0x81, 0x81);
}

}  // namespace
