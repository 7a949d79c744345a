// The reaction and life moves: losing a life, the last life, flying off
// after a hit, and the fall from the screen's edge without vitality.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/player_reactions.h"
#include "runtime/board/board.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/player_bench.h"

namespace {

using Words = std::vector<uint16_t>;

struct PlayerReactions : testing::Test {
    uint16_t player = 0;
    GameHooks saved_hooks{};

    void SetUp() override
    {
        saved_hooks = game_hooks;
        player = place_bench_player();
        select_player_bank();
    }

    void TearDown() override
    {
        game_hooks = saved_hooks;
    }
};

TEST_F(PlayerReactions, ALostLifeBlinksHidesAndSetsUpAgain)
{
    ram_byte(ram::rank_time_bonus) = 9;
    set_ram_bytes(ram::rank_step_frames, {1, 2, 3, 4});
    field_byte(player, object::vitality) = 0;
    player_lose_life(player);
    EXPECT_EQ(ram_byte(ram::rank_time_bonus), 0);
    EXPECT_EQ(move_word_of(player), 0x1F78);
    EXPECT_EQ(field_byte(player, object::animation), 0xDF);
    EXPECT_EQ(queued_sound_requests(), (Words{0x1A00}));

    std::vector<int> changes;
    for (int step = 119; step >= 0; --step) {
        uint8_t before = field_byte(player, object::flags);
        player_move_lose_life(player);
        if (field_byte(player, object::flags) != before) changes.push_back(step);
        if (step > 0) {
            EXPECT_EQ(ram_byte(bench_status_record + 1), 3) << step;
        }
    }
    // Blinking from 79 to 31 (every step changes the flags), gone at 30.
    std::vector<int> expected;
    for (int step = 79; step >= 30; --step) expected.push_back(step);
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(field_byte(player, object::flags), 0);
    EXPECT_EQ(ram_bytes(bench_status_record, 4), (std::vector<uint8_t>{0, 2, 0, 0}));
    EXPECT_EQ(ram_bytes(ram::rank_step_frames, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(PlayerReactions, TheLastLifeRunsThreeMovesIntoNone)
{
    set_ram_bytes(bench_status_record, {0, 1, 0, 1, 0, 0, 4, 2});
    set_object_fields(player, {{object::z, 0}});
    player_lose_life(player);
    uint16_t companion = companion_of(player);
    EXPECT_EQ(move_word_of(player), 0x2052);
    EXPECT_EQ(field_byte(player, object::animation), 0xCE);
    EXPECT_EQ(ram_byte(bench_status_record + 6), 0);
    EXPECT_EQ(field_byte(companion, companion_field::move), 11);
    EXPECT_EQ(field_byte(companion, object::kind), 2);
    EXPECT_EQ(field_byte(companion, object::animation), 0xE0);
    EXPECT_EQ(field_word(player, object::y), 104);
    EXPECT_EQ(field_word(companion, object::y), 120);
    EXPECT_EQ(field_word(player, object::z), 80);
    EXPECT_EQ(field_word(companion, object::z), 80);
    EXPECT_EQ(field_word(companion, object::x), 200);

    player_move_last_life_1(player);
    EXPECT_EQ(field_byte(player, player_field::move), 32);
    field_byte(companion, object::animation_flags) = 1;
    player_move_last_life_1(player);
    EXPECT_EQ(field_byte(player, player_field::move), 33);
    EXPECT_EQ(field_byte(companion, object::animation), 0xE4);
    int frames = 0;
    while (field_byte(player, player_field::move) == 33 && frames < 200) {
        player_move_last_life_2(player);
        ++frames;
    }
    EXPECT_EQ(frames, 82);
    EXPECT_EQ(field_byte(companion, object::animation), 0xE8);
    field_byte(companion, object::animation_flags) = 0;
    player_move_last_life_3(player);
    EXPECT_EQ(ram_byte(bench_status_record + 1), 1);
    field_byte(companion, object::animation_flags) = 1;
    player_move_last_life_3(player);
    // No lives, to be set up; the vitality copy stays.
    EXPECT_EQ(ram_bytes(bench_status_record, 4), (std::vector<uint8_t>{0, 0, 30, 0}));
    EXPECT_EQ(field_byte(player, object::flags), 0);
    EXPECT_EQ(field_byte(companion, object::flags), 0);
}

TEST_F(PlayerReactions, FlyingOffLandsByX)
{
    struct Case {
        uint16_t x;
        uint16_t x_speed;
        uint8_t move_after;
        uint16_t x_speed_after;
    };
    // In 113..319: bit 0 clear stands; bits 0 and 1 set bounce when still
    // moving; everything else, and everywhere outside, lies down.
    for (Case c : {Case{200, 0x0400, 0, 0}, Case{203, 0x0400, 20, 0x0400}, Case{203, 0xFC80, 20, 0xFC00},
                   Case{203, 0x0080, 21, 0}, Case{201, 0x0400, 21, 0}, Case{112, 0x0400, 21, 0},
                   Case{320, 0x0400, 21, 0}, Case{319, 0xFC80, 20, 0xFC00}}) {
        SetUp();
        set_object_fields(player, {{object::x, c.x}, {object::x_speed, c.x_speed}, {player_field::move, 24},
                                   {object::flags, 0x88}});
        player_move_flying(player);
        EXPECT_EQ(field_byte(player, player_field::move), c.move_after) << c.x << " " << c.x_speed;
        EXPECT_EQ(field_word(player, object::x_speed), c.x_speed_after) << c.x << " " << c.x_speed;
    }
    // Move 25 always lies down.
    SetUp();
    set_object_fields(player, {{object::x, 200}, {player_field::move, 25}});
    player_move_flying(player);
    EXPECT_EQ(move_word_of(player), 0x1500);
    EXPECT_EQ(field_byte(player, object::animation), 212);
}

TEST_F(PlayerReactions, NoVitalityStoppedAtTheEdgeInTheAirFallsThenLosesALife)
{
    game_hooks.player_edge_step = [](uint16_t) { return RoutineResult{0, 0, 1}; };
    set_object_fields(player, {{object::z, 40}, {object::vitality, 0}, {player_field::move, 20},
                               {player_field::move_step, 5}, {object::x_speed, 0x0400}});
    player_move_knockback(player);
    EXPECT_EQ(move_word_of(player), 0x1720);
    EXPECT_EQ(field_byte(player, object::animation), 214);
    EXPECT_EQ(queued_sound_requests(), (Words{0x1B00}));
    // 16 steps down to the wait for the ground, a steady fall, the
    // landing, then 15 steps more.
    for (int frame = 0; frame < 16; ++frame) player_recover_countdown(player);
    EXPECT_EQ(field_byte(player, player_field::move_step), 16);
    player_recover_countdown(player);
    EXPECT_EQ(field_word(player, object::z_speed), 0xFD00);
    EXPECT_EQ(field_byte(player, player_field::move_step), 16);
    set_field_word(player, object::z, 2);   // the next step reaches below the ground
    player_recover_countdown(player);
    EXPECT_EQ(field_byte(player, player_field::move_step), 15);
    EXPECT_EQ(field_word(player, object::z), 0);
    EXPECT_EQ(field_word(player, object::z_speed), 0);
    for (int frame = 0; frame < 14; ++frame) player_recover_countdown(player);
    EXPECT_EQ(field_byte(player, player_field::move), 23);
    player_recover_countdown(player);
    EXPECT_EQ(field_byte(player, player_field::move), 31);
    EXPECT_EQ(ram_byte(ram::rank_time_bonus), 0);
}

}  // namespace
