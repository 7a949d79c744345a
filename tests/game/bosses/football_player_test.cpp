// The football player: the run speed, the knock-back and quick-strike
// marks, the low-health mark, the tackle reload, the end of a stand, the
// invulnerable wind-ups and the charge's, the run's arena, turns and
// stops, and the teammates' sweep, on the stand-in data of football_data.h.
#include <gtest/gtest.h>

#include "game/bosses/boss_fields.h"
#include "game/bosses/football_player.h"
#include "game/core/ram_map.h"
#include "tests/game/bosses/boss_fixture.h"
#include "tests/game/bosses/football_data.h"

namespace {
namespace football_player_test {

using namespace football_player;

using boss_fixture::boss_record;
using boss_fixture::player_1;
using football_data::bank;
using football_data::place_football_data;

struct FootballPlayer : testing::Test {
    void SetUp() override
    {
        boss_fixture::reset_boss_bench(place_football_data);
        select_rom_bank(bank);
        ram_byte(ram::players) = 1;
        ram_byte(ram::playing) = 1;
        ram_byte(ram::rank) = 0;
        place_object(player_slot(0), {{object::flags, 0x80}, {object::x, 300}, {object::y, 300}});
    }

    // He stands at 200, 200, well inside the arena and out of reach.
    static void place_boss(std::initializer_list<ObjectField> more)
    {
        place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x19}, {object::x, 200}, {object::y, 200},
                                     {object::vitality, 150}, {knock_back_mark, 150}, {quick_strike_mark, 150},
                                     {tackle_count, 50}, {pause_count, 50}, {charge_count, 50}});
        set_object_fields(boss_record, more);
        set_field_word(boss_record, target, player_1);
    }

    static void hit()
    {
        field_byte(boss_record, object::flags) |= object_flag::hit;
        field_byte(boss_record, object::hit_received) = 20;
        set_field_word(boss_record, object::attacker, player_1);
    }

    static uint8_t state() { return field_byte(boss_record, boss::state_timer); }
    static uint8_t timer() { return field_byte(boss_record, boss::timer); }
};

TEST_F(FootballPlayer, TheRunSpeedGrowsAsHeWeakens)
{
    // (255 - 55) / 2 + 20 = 120; 120 x 128 / 256 = 60; + 16.
    place_boss({{object::vitality, 55}, {low_health_mark, 0}, {heading, 0x40}});
    ram_byte(ram::random_word) = 128;
    football_player_run_step(boss_record);
    EXPECT_EQ(field_byte(boss_record, run_speed), 76);

    // Fractions whose sum has a bit of 0x3C keep the speed.
    place_boss({{object::vitality, 55}, {low_health_mark, 0}, {run_speed, 33}, {object::x_fraction, 4}});
    football_player_run_step(boss_record);
    EXPECT_EQ(field_byte(boss_record, run_speed), 33);
}

TEST_F(FootballPlayer, LossesSinceTheLastKnockBackDecideKnockBackOrStagger)
{
    struct Case {
        uint8_t vitality;
        uint8_t state;
        uint8_t mark;
    };
    for (Case c : {Case{91, 16, 91}, Case{92, 15, 100}}) {
        place_boss({{object::vitality, c.vitality}, {knock_back_mark, 100}});
        hit();
        football_player_defend(boss_record);
        EXPECT_EQ(state(), c.state) << int(c.vitality);
        EXPECT_EQ(field_byte(boss_record, knock_back_mark), c.mark);
        if (c.state == 16) {
            EXPECT_EQ(field_word(boss_record, object::z_speed), 0x0600 - 96);   // launched, then one frame of gravity
            EXPECT_EQ(field_byte(boss_record, object::z + 1), 1);
        } else {
            EXPECT_EQ(timer(), 6);
            EXPECT_EQ(field_byte(boss_record, object::animation), 0x8D);
        }
    }
    // Beaten at the limit.
    place_boss({{object::vitality, 10}});
    hit();
    football_player_defend(boss_record);
    EXPECT_EQ(state(), 17);
    EXPECT_EQ(timer(), 120);
}

TEST_F(FootballPlayer, AQuickStrikeAfterALossOfMoreThan11)
{
    set_object_fields(player_1, {{object::x, 230}, {object::y, 205}});
    struct Case {
        uint8_t vitality;
        uint8_t state;
        uint8_t timer;
        uint8_t mark;
    };
    // Delay 1 winds up in one frame and the strike's timer runs at once;
    // else the table's 5, one frame of it gone.
    for (Case c : {Case{88, 7, 39, 88}, Case{89, 20, 4, 100}}) {
        place_boss({{object::vitality, c.vitality}, {quick_strike_mark, 100}});
        football_player_choose_strike(boss_record, 20);
        EXPECT_EQ(state(), c.state) << int(c.vitality);
        EXPECT_EQ(timer(), c.timer) << int(c.vitality);
        EXPECT_EQ(field_byte(boss_record, quick_strike_mark), c.mark);
    }
    EXPECT_EQ(field_byte(boss_record, object::box_width), 0x10);   // the standing box
    // Out of reach he stands.
    set_object_fields(player_1, {{object::x, 261}});
    place_boss({});
    football_player_choose_strike(boss_record, 6);
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(timer(), 6);
}

TEST_F(FootballPlayer, TheLowHealthMarkIsUsedOnceWithOrWithoutThePose)
{
    struct Case {
        uint8_t vitality, way, state, mark;
    };
    for (Case c : {Case{95, 32, 0, 0}, Case{95, 31, 13, 0}, Case{96, 31, 0, 20}}) {
        place_boss({{object::vitality, c.vitality}, {heading, c.way}, {low_health_mark, 20}});
        football_player_run_step(boss_record);
        EXPECT_EQ(state(), c.state) << int(c.vitality) << " " << int(c.way);
        EXPECT_EQ(field_byte(boss_record, low_health_mark), c.mark);
    }
}

TEST_F(FootballPlayer, TheTackleReloadsBy198Less6APlayer)
{
    for (uint8_t players : {1, 4}) {
        ram_byte(ram::players) = players;
        place_boss({{tackle_count, 1}});
        football_player_run_step(boss_record);
        EXPECT_EQ(field_byte(boss_record, tackle_count), 198 - 6 * players);
        EXPECT_EQ(state(), 9);
        EXPECT_EQ(timer(), 24);
    }
}

TEST_F(FootballPlayer, BothWindUpsAreInvulnerableWithThreePlayers)
{
    for (uint8_t players : {2, 3}) {
        ram_byte(ram::players) = players;
        for (uint8_t wind_up : {9, 11}) {
            place_boss({{boss::state_timer, wind_up}, {boss::timer, 5}});
            football_player_update(boss_record, 0);
            EXPECT_EQ(state(), wind_up);
            EXPECT_EQ((field_byte(boss_record, object::flags) & object_flag::invulnerable) != 0, players >= 3)
                << int(players) << " " << int(wind_up);
        }
    }
}

// The end of a stand: the pause when its counter passes 1 to 0, else the
// charge when its counter does (reloaded by 134 - 2 x (players / 2), and
// invulnerable with three or more players), else the run.
TEST_F(FootballPlayer, AStandsEndPausesChargesOrRunsByItsCounters)
{
    struct Case {
        uint8_t pause, charge, players;
        uint8_t state, timer, charge_after;
        bool invulnerable;
    };
    const Case cases[] = {
        {1, 50, 1, 8, 0, 50, false},
        {2, 1, 1, 11, 18, 134, false},
        {2, 1, 2, 11, 18, 132, false},
        {2, 1, 3, 11, 18, 132, true},
        {2, 1, 4, 11, 18, 130, true},
        {2, 2, 1, 3, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pause " << int(c.pause) << " charge " << int(c.charge) << " players "
                                        << int(c.players));
        ram_byte(ram::players) = c.players;
        place_boss({{boss::state_timer, 2}, {boss::timer, 1}, {pause_count, c.pause}});
        field_byte(boss_record, charge_count) = c.charge;   // +0x3F, which the fixture takes as a word
        football_player_update(boss_record, 0);
        EXPECT_EQ(state(), c.state);
        EXPECT_EQ(timer(), c.timer);
        EXPECT_EQ(field_byte(boss_record, pause_count), c.pause - 1);
        EXPECT_EQ(field_byte(boss_record, charge_count), c.charge_after);
        EXPECT_EQ((field_byte(boss_record, object::flags) & object_flag::invulnerable) != 0, c.invulnerable);
    }
}

// The charge's wind-up ends when its timer runs out or its animation ends,
// whichever comes first: flags 0xC0 (no longer invulnerable) and the charge.
TEST_F(FootballPlayer, TheChargeWindUpEndsWithItsTimerOrItsAnimation)
{
    ram_byte(ram::players) = 3;
    struct Case {
        uint8_t timer, animation_flags;
        uint8_t state;
        uint8_t flags;
    };
    for (Case c : {Case{2, 0, 11, 0xC4}, Case{1, 0, 12, 0xC0}, Case{2, 1, 12, 0xC0}}) {
        place_boss({{boss::state_timer, 11}, {boss::timer, c.timer}, {object::animation_flags, c.animation_flags},
                    {object::flags, 0xC4}});
        football_player_update(boss_record, 0);
        EXPECT_EQ(state(), c.state) << int(c.timer) << " " << int(c.animation_flags);
        EXPECT_EQ(field_byte(boss_record, object::flags), c.flags) << int(c.timer) << " " << int(c.animation_flags);
        if (c.state == 12) {
            EXPECT_EQ(field_byte(boss_record, object::animation), 0x8A);
        }
    }
}

// A floor cell ahead with a height turns the run about (heading + 0x80,
// speeds 0); a wall bit without a height does not.
TEST_F(FootballPlayer, ARaisedCellAheadTurnsTheRunAbout)
{
    struct Case {
        uint8_t cell;
        bool turns;
    };
    for (Case c : {Case{0x00, false}, Case{0x01, true}, Case{0x0F, true}, Case{0x80, false}}) {
        fill_floor_map(c.cell);
        place_boss({{heading, 0x40}, {low_health_mark, 0}, {object::x_speed, 0x0100}, {object::y_speed, 0x0080}});
        football_player_run_step(boss_record);
        EXPECT_EQ(field_byte(boss_record, heading), c.turns ? 0xC0 : 0x40) << int(c.cell);
        EXPECT_EQ(field_word(boss_record, object::x_speed), c.turns ? 0 : 0x0100) << int(c.cell);
        EXPECT_EQ(field_word(boss_record, object::y_speed), c.turns ? 0 : 0x0080) << int(c.cell);
    }
}

// The run is held to x 48..384 and y 88..368 by where one more frame of its
// speed would take him: beyond, he is put on the bound, stopped and turned
// about.
TEST_F(FootballPlayer, TheRunIsHeldToX48To384AndY88To368)
{
    struct Case {
        uint16_t x, y, x_speed, y_speed;
        uint16_t x_after, y_after;
        bool turns;
    };
    const Case cases[] = {
        {49, 200, 0xFF00, 0, 49, 200, false},  {48, 200, 0xFF00, 0, 48, 200, true},
        {383, 200, 0x0100, 0, 383, 200, false}, {384, 200, 0x0100, 0, 384, 200, true},
        {200, 89, 0, 0xFF00, 200, 89, false},  {200, 88, 0, 0xFF00, 200, 88, true},
        {200, 367, 0, 0x0100, 200, 367, false}, {200, 368, 0, 0x0100, 200, 368, true},
        {20, 200, 0x0100, 0, 48, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " speeds " << c.x_speed << "," << c.y_speed);
        place_boss({{heading, 0x10}, {low_health_mark, 0}, {object::x, c.x}, {object::y, c.y}, {object::x_speed, c.x_speed},
                    {object::y_speed, c.y_speed}, {object::facing, static_cast<uint8_t>(c.x_speed & 0x8000 ? 0x40 : 0)}});
        football_player_run_step(boss_record);
        EXPECT_EQ(field_word(boss_record, object::x), c.x_after);
        EXPECT_EQ(field_word(boss_record, object::y), c.y_after);
        EXPECT_EQ(field_byte(boss_record, heading), c.turns ? 0x90 : 0x10);
        EXPECT_EQ(field_word(boss_record, object::x_speed), c.turns ? 0 : c.x_speed);
        EXPECT_EQ(field_word(boss_record, object::y_speed), c.turns ? 0 : c.y_speed);
    }
}

// Running against his facing, he turns on the 16th frame of it and counts
// again; running his own way clears the count.
TEST_F(FootballPlayer, HeTurnsToHisRunAfter16FramesAgainstIt)
{
    struct Case {
        uint8_t against, facing;
        uint16_t x_speed;
        uint8_t against_after, facing_after;
    };
    const Case cases[] = {
        {14, 0x00, 0xFF00, 15, 0x00}, {15, 0x00, 0xFF00, 0, 0x40}, {15, 0x40, 0x0100, 0, 0x00}, {9, 0x40, 0xFF00, 0, 0x40},
    };
    for (const Case& c : cases) {
        place_boss({{against_count, c.against}, {object::facing, c.facing}, {object::x_speed, c.x_speed}, {low_health_mark, 0}});
        football_player_run_step(boss_record);
        EXPECT_EQ(field_byte(boss_record, against_count), c.against_after) << int(c.against) << " " << c.x_speed;
        EXPECT_EQ(field_byte(boss_record, object::facing), c.facing_after) << int(c.against) << " " << c.x_speed;
    }
}

// With a player in a state of 0x80 or above the run stops for a stand of
// 254 frames with one player; with more, 100 when the random byte's bits 0-1
// are both 0, else 80.
TEST_F(FootballPlayer, APlayerInTroubleStopsTheRunForAStandByThePlayerCount)
{
    set_object_fields(player_1, {{object::state, 0x81}});
    struct Case {
        uint8_t players, random, timer;
    };
    const Case cases[] = {{1, 0, 254}, {1, 1, 254}, {2, 0, 100}, {2, 1, 80}, {2, 3, 80}, {2, 4, 100}, {4, 2, 80}};
    for (const Case& c : cases) {
        ram_byte(ram::players) = c.players;
        ram_byte(ram::random_word) = c.random;
        place_boss({{low_health_mark, 0}});
        football_player_run_step(boss_record);
        EXPECT_EQ(state(), 19) << int(c.players) << " " << int(c.random);
        EXPECT_EQ(timer(), c.timer) << int(c.players) << " " << int(c.random);
        EXPECT_EQ(field_byte(boss_record, object::animation), 0x90);
    }
}

// The sweep: every live child record runs its entry each frame.
int run_sweep(int frames)
{
    int made = 0;
    for (int frame = 0; frame < frames; ++frame) {
        for (uint16_t n = 0; n < object_slots::child_count; ++n) {
            uint16_t child = object_at_slot(child_slot(n));
            if (field_byte(child, object::type) != 6 || field_byte(child, object::flags) == 0) continue;
            if (field_byte(child, object::flags) == object_flag::allocated) ++made;
            football_child_6_update(child, 0);
        }
    }
    return made;
}

TEST_F(FootballPlayer, TheSweepMakesEightTeammatesOfWhichThreeHurt)
{
    place_boss({{boss::state_timer, 12}, {object::animation_flags, 2}});
    football_player_update(boss_record, 0);
    EXPECT_EQ(board_read(board_address::scene_piece_counter), 0);
    std::vector<uint8_t> hurting;
    int made = 0;
    for (int frame = 0; frame < 60; ++frame) {
        for (uint16_t n = 0; n < object_slots::child_count; ++n) {
            uint16_t child = object_at_slot(child_slot(n));
            if (field_byte(child, object::type) != 6 || field_byte(child, object::flags) == 0) continue;
            if (field_byte(child, object::flags) == object_flag::allocated) {
                ++made;
                uint8_t count = board_read(board_address::scene_piece_counter);
                football_child_6_update(child, 0);
                EXPECT_EQ(field_byte(child, object::animation), 0x90 + count);
                if (field_byte(child, object::flags) == 0xC0) {
                    hurting.push_back(count);
                    EXPECT_EQ(field_word(child, object::damage), 0x0C05);
                    EXPECT_EQ(field_byte(child, object::box_z), 1);
                }
            } else {
                football_child_6_update(child, 0);
            }
        }
    }
    EXPECT_EQ(made, 8);
    EXPECT_EQ(hurting, (std::vector<uint8_t>{0, 3, 6}));
    EXPECT_EQ(board_read(board_address::scene_piece_counter), 7);
    for (uint16_t n = 0; n < object_slots::child_count; ++n) EXPECT_EQ(field_byte(object_at_slot(child_slot(n)), object::flags), 0);
}

TEST_F(FootballPlayer, AFullChildListEndsTheSweepEarly)
{
    // Four of the six child records taken: the third teammate finds none.
    for (uint16_t n = 2; n < 6; ++n) place_object(child_slot(n), {{object::flags, 0x80}, {object::type, 0x30}});
    place_boss({{boss::state_timer, 12}, {object::animation_flags, 2}});
    football_player_update(boss_record, 0);
    EXPECT_EQ(run_sweep(60), 2);
}

TEST_F(FootballPlayer, TheTackleAreaHurtsFor21Frames)
{
    place_boss({{boss::state_timer, 9}, {boss::timer, 1}});
    football_player_update(boss_record, 0);
    EXPECT_EQ(state(), 10);
    uint16_t area = object_at_slot(child_slot(0));
    ASSERT_EQ(field_byte(area, object::type), 5);
    football_child_5_update(area, 0);
    EXPECT_EQ(field_byte(area, object::flags), 0xC0);
    EXPECT_EQ(field_word(area, object::damage), 0x080A);
    EXPECT_EQ(field_byte(area, object::box_z), 0);
    for (int frame = 1; frame < 21; ++frame) football_child_5_update(area, 0);
    EXPECT_EQ(field_byte(area, object::flags), 0xC0);
    football_child_5_update(area, 0);
    EXPECT_EQ(field_byte(area, object::flags), 0);
}

}  // namespace football_player_test
}  // namespace
