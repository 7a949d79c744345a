// The player's hit check: the received kinds and their reactions, the
// ordinary hits by direction, dropping what he carries, food and items, and
// being seized by an enemy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/player_hits.h"
#include "game/objects/player_reactions.h"
#include "runtime/board/board.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/player_bench.h"

namespace {

using Words = std::vector<uint16_t>;

constexpr uint8_t hit_flags = 0xE0;   // active, hittable, hit this frame

// Player 1 (character 1) facing right, an enemy in enemy slot 0 facing
// left (towards him), pickup_vitality 8, 16, 24, 32.
struct PlayerHits : testing::Test {
    uint16_t player = 0;
    uint16_t enemy = 0;

    void SetUp() override
    {
        player = place_bench_player();
        enemy = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::facing, 0x40}, {object::x, 220},
                                             {object::y, 184}});
        place_banked(0x1C, 0x7EAD, {8, 16, 24, 32});
        select_player_bank();
        set_field_word(player, object::attacker, enemy);
    }

    void hit(uint8_t kind)
    {
        field_byte(player, object::flags) = hit_flags;
        field_byte(player, object::hit_received) = kind;
        check_player_hits(player);
    }

    uint8_t companion_move() const
    {
        return field_byte(companion_of(player), companion_field::move);
    }
};

TEST_F(PlayerHits, TheReceivedKinds)
{
    struct Case {
        uint8_t kind;
        uint16_t move_word;
        uint8_t animation;
        Words sounds;
        uint8_t companion_move;
    };
    // The hurt voice of character 1 is 0x3F00 + 1 + 36; the spark is
    // companion move 6, a balloon move 2.
    const Case cases[] = {
        {4, 0x1B3C, 217, {0x5E00, 0x3F29}, 0},
        {5, 0x1A3C, 216, {0x5E00, 0x3F05}, 2},
        {8, 0x0F40, 219, {0x3F25}, 6},
        {11, 0x0000, 0, {}, 0},
        {12, 0x0000, 0, {}, 0},
        {15, 0x0000, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        hit(c.kind);
        EXPECT_EQ(move_word_of(player), c.move_word) << int(c.kind);
        EXPECT_EQ(field_byte(player, object::animation), c.animation) << int(c.kind);
        EXPECT_EQ(queued_sound_requests(), c.sounds) << int(c.kind);
        EXPECT_EQ(companion_move(), c.companion_move) << int(c.kind);
    }
    // Kind 8 throws him up the screen in the air; kind 5's balloon is 0.
    SetUp();
    hit(8);
    EXPECT_EQ(field_byte(player, object::flags) & object_flag::airborne, object_flag::airborne);
    SetUp();
    field_byte(companion_of(player), companion_field::balloon_kind) = 9;
    hit(5);
    EXPECT_EQ(field_byte(companion_of(player), companion_field::balloon_kind), 0);
}

TEST_F(PlayerHits, KindFourteenSkipsTheMapLimitAndABlinkingPlayerTakesNothing)
{
    // The map limit ends with the vitality copy into the status record.
    ram_byte(bench_status_record + 2) = 0;
    hit(11);
    EXPECT_EQ(ram_byte(bench_status_record + 2), 30);
    ram_byte(bench_status_record + 2) = 0;
    hit(14);
    EXPECT_EQ(ram_byte(bench_status_record + 2), 0);

    field_byte(player, player_field::blink_timer) = 3;
    hit(7);
    EXPECT_EQ(move_word_of(player), 0);
    EXPECT_EQ(field_byte(player, player_field::blink_timer), 2);
    EXPECT_EQ(field_byte(player, object::flags), (hit_flags | object_flag::invulnerable) ^ object_flag::active);
    EXPECT_TRUE(queued_sound_requests().empty());
    // The last blinking frame: standing hittable, invulnerability over, the
    // companion ended (move 13).
    field_byte(player, player_field::blink_timer) = 1;
    hit(7);
    EXPECT_EQ(move_word_of(player), 0);
    EXPECT_EQ(field_byte(player, object::flags), 0xC0);
    EXPECT_EQ(ram_byte(bench_status_record + 3), 2);
    EXPECT_EQ(companion_move(), 13);
}

TEST_F(PlayerHits, OrdinaryHitsByDirection)
{
    // From the front (the enemy faces left, the player right): two staggers,
    // then down.
    const uint16_t front[] = {0x1E00, 0x1E00, 0x1500};
    const uint8_t front_animation[] = {209, 209, 212};
    for (int n = 0; n < 3; ++n) {
        field_byte(player, player_field::move) = 0;
        hit(1);
        EXPECT_EQ(move_word_of(player), front[n]) << n;
        EXPECT_EQ(field_byte(player, object::animation), front_animation[n]) << n;
    }
    EXPECT_EQ(field_byte(player, player_field::hit_count), 0);

    // From behind (both facing left) by bit 1 of x.
    struct Case {
        uint16_t x;
        uint16_t move_word;
        uint8_t animation;
    };
    for (Case c : {Case{202, 0x1E00, 210}, Case{200, 0x1600, 213}}) {
        SetUp();
        set_object_fields(player, {{object::facing, 0x40}, {object::x, c.x}});
        hit(1);
        EXPECT_EQ(move_word_of(player), c.move_word) << c.x;
        EXPECT_EQ(field_byte(player, object::animation), c.animation) << c.x;
    }

    // From above by a falling attacker (17 above, falling): 0x1600 on the
    // ground; a rising one at that height counts as from the front.
    SetUp();
    set_object_fields(player, {{object::z, 4}, {object::ground, 4}});
    set_object_fields(enemy, {{object::z, 21}, {object::z_speed, 0xFF00}});
    hit(1);
    EXPECT_EQ(move_word_of(player), 0x1600);
    EXPECT_EQ(field_byte(player, object::animation), 213);
    SetUp();
    set_object_fields(enemy, {{object::z, 17}, {object::z_speed, 0x0100}});
    hit(1);
    EXPECT_EQ(move_word_of(player), 0x1E00);
}

// Kind 2 throws a player in the air up (move 0x18); on the ground it knocks
// him back (0x1420, animation 211) when bit 1 of x is set and sends him
// flying (0x1900, animation 210) when it is clear, both turned the way the
// attacker faces (left here), the throw up turned the other way.
TEST_F(PlayerHits, KindTwoOnTheGroundKnocksBackOrSendsFlyingByBitOneOfX)
{
    struct Case {
        uint16_t x;
        uint16_t z;
        uint16_t move_word;
        uint8_t animation;
        uint16_t x_speed;
        uint16_t z_speed;
        uint8_t facing;
        bool airborne;
    };
    const Case cases[] = {
        {202, 0, 0x1420, 211, 0xFC00, 0x0000, 0x40, false},
        {200, 0, 0x1900, 210, 0xFC00, 0x0400, 0x40, true},
        {200, 10, 0x1800, 215, 0xFE40, 0x0680, 0x00, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " z " + std::to_string(c.z));
        SetUp();
        set_object_fields(player, {{object::x, c.x}, {object::z, c.z}, {object::ground, 0}, {object::z_speed, 0x0123}});
        hit(2);
        EXPECT_EQ(move_word_of(player), c.move_word);
        EXPECT_EQ(field_byte(player, object::animation), c.animation);
        EXPECT_EQ(field_word(player, object::x_speed), c.x_speed);
        EXPECT_EQ(field_word(player, object::z_speed), c.z_speed);
        EXPECT_EQ(field_byte(player, object::facing), c.facing);
        EXPECT_EQ((field_byte(player, object::flags) & object_flag::airborne) != 0, c.airborne);
    }
}

// Kind 13 poses a player on the ground in the hit's animation (0x97 with
// his voice 0x3F28 + character 1) as move 42 for 32 frames, standing
// still; in the air, or with no animation in the hit, it does nothing.
TEST_F(PlayerHits, KindThirteenPosesAPlayerOnTheGroundForThirtyTwoFrames)
{
    struct Case {
        uint8_t hit_animation;
        uint16_t z;
        bool posed;
        Words sounds;
    };
    const Case cases[] = {
        {0x97, 0, true, {0x3F29}},
        {0x95, 4, true, {}},   // z at the ground is on it
        {0x00, 0, false, {}},
        {0x97, 5, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hit_animation) + " z " + std::to_string(c.z));
        SetUp();
        set_object_fields(player, {{object::z, c.z}, {object::ground, 4}, {object::x_speed, 0x0200},
                                   {object::y_speed, 0x0100}, {object::animation, 0x81}});
        field_byte(player, player_field::hit_animation) = c.hit_animation;
        hit(13);
        EXPECT_EQ(queued_sound_requests(), c.sounds);
        if (!c.posed) {
            EXPECT_EQ(move_word_of(player), 0);
            EXPECT_EQ(field_byte(player, object::animation), 0x81);
            EXPECT_EQ(field_word(player, object::x_speed), 0x0200);
            continue;
        }
        EXPECT_EQ(move_word_of(player), 0x2A20);
        EXPECT_EQ(field_byte(player, object::animation), c.hit_animation);
        EXPECT_EQ(field_word(player, object::x_speed), 0);
        EXPECT_EQ(field_word(player, object::y_speed), 0);
        if (c.z != 0) continue;
        // The pose's frames: 31 count down, the 32nd ends it and he stands.
        field_byte(player, object::flags) = 0xC0;
        field_byte(player, object::hit_received) = 0;
        for (int frame = 0; frame < 31; ++frame) player_move_special_pose(player);
        EXPECT_EQ(move_word_of(player), 0x2A01);
        player_move_special_pose(player);
        EXPECT_EQ(field_byte(player, player_field::move), 0);
    }
}

TEST_F(PlayerHits, AHitDropsACarriedObjectButNotAHandItem)
{
    uint16_t crate = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::state, 3}, {object::x_speed, 0x0200},
                                                   {object::y_speed, 0x0100}});
    set_field_word(player, player_field::held_thing, crate);
    hit(1);
    EXPECT_EQ(field_word(player, player_field::held_thing), 0);
    EXPECT_EQ(field_byte(crate, object::state), 6);
    EXPECT_EQ(field_word(crate, object::x_speed), 0);
    EXPECT_EQ(field_word(crate, object::y_speed), 0);

    SetUp();
    set_field_word(player, player_field::held_thing, 7);
    hit(1);
    EXPECT_EQ(field_word(player, player_field::held_thing), 7);
    EXPECT_EQ(move_word_of(player), 0x1E00);
}

// The drop of a carried object at a script's event: the object given falls
// from his hands as at a hit; then, with nothing carried left (a hand item
// or nothing), the partner link is cleared; with an object still carried
// only the map limit runs.
TEST_F(PlayerHits, TheDropAtAnEventLetsGoOfTheObjectGivenAndThenOfThePartner)
{
    struct Case {
        bool give_crate;
        uint16_t held;   // 0xFFFF: the crate
        uint16_t held_after;
        uint8_t link_state_after;
    };
    const Case cases[] = {
        {true, 0xFFFF, 0, 0},
        {false, 7, 7, 0},
        {false, 0, 0, 0},
        {false, 0xFFFF, 0xFFFF, 0x05},
    };
    for (const Case& c : cases) {
        SetUp();
        uint16_t crate = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::state, 3}, {object::x_speed, 0x0200},
                                                       {object::y_speed, 0x0100}});
        const uint16_t held = c.held == 0xFFFF ? crate : c.held;
        SCOPED_TRACE(std::to_string(c.give_crate) + " " + std::to_string(held));
        set_field_word(player, player_field::held_thing, held);
        field_byte(player, player_field::link_state) = 0x05;
        drop_held_then_release(c.give_crate ? crate : 0, player);
        EXPECT_EQ(field_word(player, player_field::held_thing), c.held_after == 0xFFFF ? crate : c.held_after);
        EXPECT_EQ(field_byte(player, player_field::link_state), c.link_state_after);
        EXPECT_EQ(field_byte(crate, object::state), c.give_crate ? 6 : 3);
        EXPECT_EQ(field_word(crate, object::x_speed), c.give_crate ? 0 : 0x0200);
    }
}

// A linked player's hit lets go of his partner, who loses what the player
// lost since the frame began, down to 0 at most; no loss, no change.
TEST_F(PlayerHits, TheReleasedPartnerLosesWhatThePlayerLostThisFrame)
{
    struct Case {
        uint8_t before, vitality;   // the player's at the frame's start and after the hit
        uint8_t partner, partner_after;
    };
    for (Case c : {Case{20, 20, 30, 30}, Case{20, 15, 30, 25}, Case{20, 15, 6, 1}, Case{20, 15, 5, 0},
                   Case{20, 15, 4, 0}, Case{20, 0, 30, 10}}) {
        SetUp();
        SCOPED_TRACE(testing::Message() << int(c.before) << " to " << int(c.vitality) << ", partner " << int(c.partner));
        uint16_t partner = place_object(player_slot(1), {{object::flags, 0x04}, {object::kind, 2}, {object::x, 216},
                                                         {object::y, 184}, {object::vitality, c.partner},
                                                         {player_field::move, 57}, {player_field::link_state, 0xFF}});
        set_object_fields(player, {{player_field::link_state, 0xFF}, {player_field::move, 50},
                                   {player_field::frame_vitality, c.before}, {object::vitality, c.vitality}});
        set_field_word(player, player_field::partner, partner);
        set_field_word(partner, player_field::partner, player);
        release_partner_on_hit(player);
        EXPECT_EQ(field_byte(player, player_field::link_state), 0);
        EXPECT_EQ(field_byte(partner, player_field::move), 50);
        EXPECT_EQ(field_byte(partner, object::vitality), c.partner_after);
    }
}

TEST_F(PlayerHits, FoodHealsUpToFortyAndTheWeakerOfAPair)
{
    uint16_t food = place_object(list_1_slot(0), {{object::flags, 0xC0}, {object::state, 1}});
    set_field_word(player, object::attacker, food);
    hit(0xFA);   // 16 more
    EXPECT_EQ(field_byte(player, object::vitality), 40);
    EXPECT_EQ(field_byte(food, object::state), 2);
    EXPECT_EQ(field_byte(food, object::spawn_cleared), 1);
    EXPECT_EQ(field_byte(food, object::flags), 0x80);
    EXPECT_EQ(field_byte(player, player_field::move), 29);
    EXPECT_EQ(field_byte(player, object::animation), 0xBE);
    EXPECT_EQ(field_byte(player, object::flags), 0x80);
    EXPECT_EQ(queued_sound_requests(), (Words{0x3F0D}));
    EXPECT_EQ(companion_move(), 2);

    // A second taker in the same frame finds it taken.
    uint16_t other = place_object(player_slot(1), {{object::flags, 0xC0}, {object::kind, 2}, {object::vitality, 10}});
    set_field_word(other, object::attacker, food);
    field_byte(other, object::flags) = hit_flags;
    field_byte(other, object::hit_received) = 0xFA;
    check_player_hits(other);
    EXPECT_EQ(field_byte(other, object::vitality), 10);
    EXPECT_EQ(field_byte(other, player_field::move), 0);

    // A linked pair: the weaker one takes it; a tie goes by bit 7 of the
    // random word's high byte (clear: the player himself).
    struct Case {
        uint8_t own, partners, random_high;
        uint8_t own_after, partners_after;
    };
    for (Case c : {Case{20, 10, 0x00, 20, 18}, Case{10, 20, 0x80, 18, 20}, Case{12, 12, 0x00, 20, 12},
                   Case{12, 12, 0x80, 12, 20}}) {
        SetUp();
        uint16_t partner = place_object(player_slot(1), {{object::flags, 0x04}, {object::kind, 2},
                                                         {object::vitality, c.partners}, {object::x_speed, 0x0300},
                                                         {player_field::link_state, 0xFF}});
        food = place_object(list_1_slot(0), {{object::flags, 0xC0}, {object::state, 1}});
        set_object_fields(player, {{object::vitality, c.own}, {player_field::link_state, 0xFF}});
        set_field_word(player, player_field::partner, partner);
        set_field_word(player, object::attacker, food);
        ram_byte(ram::random_word) = c.random_high;
        uint16_t random = ram_word(ram::random_word);
        hit(0xF9);   // 8 more
        EXPECT_EQ(field_byte(player, object::vitality), c.own_after) << int(c.own) << " " << int(c.random_high);
        EXPECT_EQ(field_byte(partner, object::vitality), c.partners_after);
        EXPECT_EQ(field_word(partner, object::x_speed), 0);
        EXPECT_EQ(ram_word(ram::random_word), random);   // read, not stepped
        EXPECT_EQ(field_byte(player, player_field::move), 0);   // a linked taker keeps his move
    }
}

TEST_F(PlayerHits, WeaponsAreTakenOnlyWithAnAttackPressAndEmptyHands)
{
    uint16_t item = place_object(list_1_slot(0), {{object::flags, 0xC0}, {object::state, 1}});
    set_field_word(player, object::attacker, item);
    hit(0xF7);
    EXPECT_EQ(field_word(player, player_field::held_thing), 0);
    EXPECT_EQ(field_byte(item, object::state), 1);

    field_byte(player, player_field::input_pressed) = 0x10;
    hit(0xF7);
    EXPECT_EQ(field_word(player, player_field::held_thing), 7);
    EXPECT_EQ(field_byte(companion_of(player), companion_field::item_uses), 20);
    EXPECT_EQ(field_byte(item, object::state), 2);
    EXPECT_EQ(field_byte(player, player_field::move), 29);
    EXPECT_TRUE(queued_sound_requests().empty());
}

TEST_F(PlayerHits, SeizedByAnEnemy)
{
    struct Case {
        uint8_t vitality;
        int frames_to_first_loss;
    };
    for (Case c : {Case{4, 60}, Case{10, 1}}) {
        SetUp();
        field_byte(player, object::vitality) = c.vitality;
        set_field_word(player, player_field::holder, enemy);
        field_byte(player, player_field::escape_presses) = 50;
        hit(3);
        EXPECT_EQ(field_byte(player, player_field::move), 28);
        EXPECT_EQ(field_byte(player, object::animation), 191);
        EXPECT_EQ(field_byte(enemy, 0x58), 1);
        EXPECT_EQ(ram_byte(bench_status_record + 6), 1);
        EXPECT_EQ(companion_move(), 5);
        field_byte(player, object::flags) = 0xC0;
        int frames = 0;
        while (field_byte(player, object::vitality) == c.vitality && frames < 100) {
            player_move_held(player);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames_to_first_loss) << int(c.vitality);
        EXPECT_EQ(field_byte(player, object::vitality), c.vitality - 4);
        if (c.vitality > 4) {
            EXPECT_EQ(field_byte(player, player_field::move_step), 60);
        } else {
            // Nothing left: let go of, lying down.
            EXPECT_EQ(move_word_of(player), 0x1500);
            EXPECT_EQ(field_byte(enemy, 0x58), 0);
        }
    }

    // Hit while seized: let go of for the holder's animation, then seized
    // again.
    SetUp();
    set_field_word(player, player_field::holder, enemy);
    set_object_fields(player, {{player_field::move, 28}, {player_field::move_step, 30}, {player_field::escape_presses, 50}});
    field_byte(player, object::flags) = hit_flags;
    field_byte(player, object::hit_received) = 1;
    player_move_held(player);
    EXPECT_EQ(field_byte(player, player_field::move), 58);
    EXPECT_EQ(field_byte(player, object::flags), 0x80);
    EXPECT_EQ(field_byte(enemy, 0x58), 2);
    player_move_held_hit(player);
    EXPECT_EQ(field_byte(player, player_field::move), 58);
    field_byte(enemy, object::animation_flags) = 1;
    player_move_held_hit(player);
    EXPECT_EQ(field_byte(player, player_field::move), 28);
    EXPECT_EQ(field_byte(player, object::flags), 0xC0);
}

}  // namespace
