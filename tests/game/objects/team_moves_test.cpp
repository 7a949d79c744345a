// Team moves: pairing, the box width, the countdown's end, the leader's
// bounce and the launched player.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/player_hits.h"
#include "game/objects/team_moves.h"
#include "runtime/board/board.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/player_bench.h"

namespace {

using Words = std::vector<uint16_t>;

// Player 1 (character 1, slot 0) and player 2 (character 2, slot 1) side by
// side, both offering their team-move boxes. Bank 0x1C: box widths 20, 24,
// 28, 32; the team move record of characters 1 and 2 (team move 3, leader
// player 1 steering undecided, follower player 2, sound 0x1234, facing
// 0x00 / 0x40); team move 2's attack is move 53, the pose offsets 0x10.
struct TeamMoves : testing::Test {
    uint16_t player = 0;
    uint16_t other = 0;

    void SetUp() override
    {
        player = place_bench_player();
        other = place_object(player_slot(1), {{object::flags, 0xE0}, {object::kind, 2}, {object::x, 216},
                                              {object::y, 184}, {object::vitality, 30}});
        place_banked(0x1C, 0x7FD1, {20, 24, 28, 32});
        place_banked(0x1C, 0x7EA9 + 8 * (4 * 1 + 2), {3, 0x00, 0x81, 0x30, 0x12, 0x34, 0x00, 0x40});
        place_banked(0x1C, 0x7DD5, {50, 51, 53, 54});
        std::vector<uint8_t> offsets(16, 0x10);
        for (size_t i = 0; i < offsets.size(); ++i) place_banked(0x1C, static_cast<uint16_t>(0x7E3D + i), {offsets[i]});
        select_player_bank();
    }

    void offer_boxes()
    {
        set_object_fields(player, {{object::flags, 0xE0}, {object::hit_received, 0x82}});
        set_field_word(player, object::attacker, other);
        set_object_fields(other, {{object::hit_received, 0x81}});
        set_field_word(other, object::attacker, player);
    }

    void link()
    {
        for (uint16_t one : {player, other}) set_object_fields(one, {{player_field::link_state, 0xFF}});
        set_field_word(player, player_field::partner, other);
        set_field_word(other, player_field::partner, player);
    }
};

TEST_F(TeamMoves, TwoOfferedBoxesMakeAPair)
{
    field_byte(player, player_field::team_move) = 2;
    offer_boxes();
    check_player_hits(player);
    for (uint16_t one : {player, other}) {
        EXPECT_EQ(field_byte(one, object::box_width), 28);   // by the previous team move
        EXPECT_EQ(field_byte(one, player_field::team_move), 3);
        EXPECT_EQ(field_byte(one, player_field::link_state), 0xFF);
        EXPECT_EQ(field_byte(one, player_field::escape_presses), 0xFF);
    }
    EXPECT_EQ(field_word(player, player_field::partner), other);
    EXPECT_EQ(field_word(other, player_field::partner), player);
    EXPECT_EQ(field_byte(player, player_field::move), 48);
    EXPECT_EQ(field_byte(player, object::animation), 0xE3);
    EXPECT_EQ(field_byte(player, player_field::heading), 0x81);
    EXPECT_EQ(field_byte(other, player_field::move), 57);
    EXPECT_EQ(field_byte(other, object::flags), 0x04);
    EXPECT_EQ(field_byte(other, player_field::heading), 0x80);
    EXPECT_EQ(field_byte(player, object::facing), 0x00);   // the follower is on his right
    EXPECT_EQ(field_word(other, object::x), 200);          // the follower on the leader
    EXPECT_EQ(queued_sound_requests(), (Words{0x1234}));
}

TEST_F(TeamMoves, ABlinkingOrLinkedPlayerDoesNotPair)
{
    for (int n = 0; n < 3; ++n) {
        SetUp();
        offer_boxes();
        if (n == 0) field_byte(other, player_field::blink_timer) = 5;
        if (n == 1) field_byte(other, player_field::link_state) = 0xFF;
        if (n == 2) field_byte(other, object::hit_received) = 0x83;   // offered to someone else
        check_player_hits(player);
        EXPECT_EQ(field_byte(player, player_field::move), 0) << n;
        EXPECT_EQ(field_byte(player, player_field::team_move), 0) << n;
        EXPECT_EQ(field_byte(other, player_field::move), 0) << n;
    }
}

TEST_F(TeamMoves, TheCountdownsEnd)
{
    // Team moves other than 2 let go of both, standing.
    link();
    set_object_fields(player, {{player_field::team_move, 1}, {player_field::move, 50}, {object::x_speed, 0x0100}});
    set_field_word(player, player_field::team_countdown, 1);
    team_move_frame(player, no_team_pose);
    for (uint16_t one : {player, other}) {
        EXPECT_EQ(field_byte(one, player_field::move), 0);
        EXPECT_EQ(field_byte(one, player_field::link_state), 0);
        EXPECT_EQ(field_word(one, object::x_speed), 0);
    }
    EXPECT_EQ(field_byte(other, object::flags), 0xC0);

    // Team move 2 ends in its attack; the countdown passes 0.
    SetUp();
    link();
    set_object_fields(player, {{player_field::team_move, 2}, {player_field::move, 50}});
    set_field_word(player, player_field::team_countdown, 1);
    team_move_frame(player, no_team_pose);
    EXPECT_EQ(field_byte(player, player_field::move), 53);
    EXPECT_EQ(field_byte(player, object::damage), 12);
    EXPECT_EQ(field_byte(player, object::hit_kind), 19);
    EXPECT_EQ(field_byte(player, object::animation), 0x08);   // offset 0x10 - 8 on the ground
    EXPECT_EQ(field_word(player, player_field::team_countdown), 0xFFFF);
    EXPECT_EQ(field_byte(player, player_field::link_state), 0xFF);
}

TEST_F(TeamMoves, OnlyACharacterZeroLeaderBouncesFromAFastFall)
{
    struct Case {
        uint8_t character;
        uint16_t z_speed;
        uint8_t move_after;
        uint16_t z_speed_after;
    };
    for (Case c : {Case{0, 0xF700, 52, 0x0480}, Case{0, 0xF800, 50, 0}, Case{1, 0xF000, 50, 0}}) {
        SetUp();
        link();
        set_object_fields(player, {{object::kind, c.character}, {player_field::move, 52}, {object::z, 4},
                                   {object::z_speed, c.z_speed}, {object::flags, 0xC8}});
        set_field_word(player, player_field::team_countdown, 100);
        team_move_fall(player);
        EXPECT_EQ(field_byte(player, player_field::move), c.move_after) << int(c.character) << " " << c.z_speed;
        EXPECT_EQ(field_word(player, object::z_speed), c.z_speed_after) << int(c.character) << " " << c.z_speed;
    }
}

TEST_F(TeamMoves, TheLaunchedPlayerTurnsAtEachStopAndStandsAfterTheThird)
{
    set_object_fields(player, {{player_field::move, 55}, {player_field::move_step, 3}, {object::z, 60},
                               {object::damage, 8}, {object::hit_kind, 17}});
    struct Step {
        uint8_t facing;
        uint16_t x_speed;
        uint8_t move;
    };
    for (Step s : {Step{0x40, 0xF800, 55}, Step{0x00, 0x0800, 55}, Step{0x00, 0, 0}}) {
        set_field_word(player, object::x_speed, 0);
        player_move_launched(player);
        EXPECT_EQ(field_byte(player, object::facing), s.facing);
        EXPECT_EQ(field_word(player, object::x_speed), s.x_speed);
        EXPECT_EQ(field_byte(player, player_field::move), s.move);
    }
    EXPECT_EQ(field_byte(player, object::animation), 0x80);
    EXPECT_EQ(field_byte(player, object::hit_kind), 0);
    EXPECT_EQ(field_word(player, object::z), 60);
    // Flying on: nothing turns.
    set_object_fields(player, {{player_field::move, 55}, {player_field::move_step, 3}, {object::x_speed, 0x0800}});
    player_move_launched(player);
    EXPECT_EQ(field_byte(player, player_field::move_step), 3);
}

}  // namespace
