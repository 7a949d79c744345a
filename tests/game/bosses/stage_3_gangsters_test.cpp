// The stage 3 gangsters: the team-up check, the forming pair, the pair's
// split, the hit reactions, the long approach, the end of the fight and the
// partner's creation, on the stand-in data of gangster_data.h.
#include <gtest/gtest.h>

#include "game/bosses/boss_fields.h"
#include "game/bosses/stage_3_gangsters.h"
#include "game/core/ram_map.h"
#include "tests/game/bosses/boss_fixture.h"
#include "tests/game/bosses/gangster_data.h"

namespace {
namespace stage_3_gangsters_test {

using namespace gangster;

// The tests treat this address and enemy_slot(0) as the same record: place_object fills slot 0,
// and the checks then read it back through leader.
constexpr uint16_t leader = object_slots::enemy_objects;
using boss_fixture::player_1;
using gangster_data::bank;

// Slot 1 is where place_pair_of_gangsters puts the second gangster. In the test of the partner's
// creation the partner lands in slot 5 instead, so that test looks its record up itself.
uint16_t partner_record()
{
    return object_at_slot(enemy_slot(1));
}

uint16_t scene_object()
{
    return object_at_slot(list_1_slot(0));
}

// Calls the stage 3 boss code directly on hand-placed records, one frame per call. Each test sets
// the state number and the fields that matter, makes the call and reads the records back, so no
// main loop runs between the steps.
struct Gangsters : testing::Test {
    void SetUp() override
    {
        boss_fixture::reset_boss_bench(gangster_data::place_gangster_data);
        select_rom_bank(bank);
        ram_byte(ram::players) = 1;
        ram_byte(ram::playing) = 1;
        // The rank enters the team-up wait: 100 - 2 x 16 gives the limit of 68 that the first test
        // probes from both sides. Changing the rank here moves that limit.
        ram_byte(ram::rank) = 16;
        place_object(player_slot(0), {{object::flags, 0x80}, {object::x, 300}, {object::y, 300}});
        place_object(list_1_slot(0), {{object::flags, 0x80}});
        // The scene object is reached through this board word. Field 0x2A of that object is what
        // the walk-in and the end of the fight change, so the tests read it there.
        board_write_word(board_address::scene_event_object, scene_object());
    }

    // The leader at 200, 200 and its partner at 250, 200, both walking
    // (state 4), linked to each other, going for player 1.
    static void place_pair_of_gangsters()
    {
        // The index serves as slot, variant and offset at once: 0 gives the leader, variant 0 at x
        // 200, and 1 gives the partner, variant 1 at x 250.
        for (uint16_t n = 0; n < 2; ++n) {
            uint16_t record = place_object(enemy_slot(n), {{object::flags, 0xC0}, {object::type, 0x3E}, {object::variant, n},
                                                           {object::x, 200u + 50u * n}, {object::y, 200}, {object::vitality, 100},
                                                           {boss::state_timer, 4}, {object::attacker, player_1}});
            set_field_word(record, target, player_1);
        }
        // The link has to run both ways, because either of the two can be the one that is struck
        // and has to find the other.
        set_field_word(leader, partner, partner_record());
        set_field_word(partner_record(), partner, leader);
    }

    // Marks a hit the way the defend step expects it: the flag is ORed in so the other flag bits
    // stay, and the kind goes beside it. The attacker is not set here; it is the player 1 that
    // place_pair_of_gangsters stored.
    static void hit(uint16_t record, uint8_t kind)
    {
        field_byte(record, object::flags) |= object_flag::hit;
        field_byte(record, object::hit_received) = kind;
    }

    // Despite its name, boss::state_timer holds the state number in these records. The frame count
    // of a state is kept apart in boss::timer.
    static uint8_t state(uint16_t record) { return field_byte(record, boss::state_timer); }
};

TEST_F(Gangsters, ALeaderTeamsUpOnlyWhenTheCheckComesAndThePartnerCanBeLifted)
{
    // A team-up needs all of these together: a check of 1, a wait of at least 68, and a partner
    // that still has type 0x3E, is in use, is in a state below 19 and stands on the ground. Apart
    // from the two wait cases and the accepted state 18, each row breaks one condition.
    struct Case {
        uint8_t check, wait, partner_type, partner_flags, partner_state;
        uint16_t partner_z;
        bool teams_up;
    };
    const Case cases[] = {
        {1, 68, 0x3E, 0xC0, 4, 0, true},      // 100 - 2 x 16 = 68
        {1, 67, 0x3E, 0xC0, 4, 0, false},
        {2, 100, 0x3E, 0xC0, 4, 0, false},    // the check does not pass 1 to 0
        {0, 100, 0x3E, 0xC0, 4, 0, false},
        {1, 100, 0x04, 0xC0, 4, 0, false},    // the record now holds another object
        {1, 100, 0x3E, 0x00, 4, 0, false},
        {1, 100, 0x3E, 0xC0, 19, 0, false},
        {1, 100, 0x3E, 0xC0, 18, 0, true},
        {1, 100, 0x3E, 0xC0, 4, 8, false},    // in the air
    };
    // The pair is placed again for each case, since a team-up changes the states, flags and
    // animations of both records.
    for (const Case& c : cases) {
        place_pair_of_gangsters();
        uint16_t other = partner_record();
        // The partner's z speed starts at 0x0123 so that the 0 expected after a team-up can only
        // come from a write.
        set_object_fields(other, {{object::type, c.partner_type}, {object::flags, c.partner_flags},
                                  {boss::state_timer, c.partner_state}, {object::z, c.partner_z}, {object::z_speed, 0x0123}});
        field_byte(leader, gangster::team_up_check) = c.check;
        field_byte(leader, team_up_wait) = c.wait;
        stage_3_boss_defend(leader);
        SCOPED_TRACE(testing::Message() << int(c.check) << " " << int(c.wait) << " " << int(c.partner_state));
        if (c.teams_up) {
            EXPECT_EQ(state(leader), 9);
            EXPECT_EQ(field_byte(leader, object::flags), 0x80);
            EXPECT_EQ(field_byte(leader, object::animation), 0x81);
            EXPECT_EQ(field_byte(leader, team_up_wait), 1);   // reset, then this frame counted
            EXPECT_EQ(state(other), 10);
            EXPECT_EQ(field_byte(other, object::flags), 0x80);
            EXPECT_EQ(field_byte(other, object::animation), 0x81);
            EXPECT_EQ(field_word(other, object::z_speed), 0);
        } else {
            EXPECT_EQ(state(leader), 4);
            // A refused team-up still counts the frame: a wait of 67 becomes 68 and one of 100
            // becomes 101. The partner keeps the state it had.
            EXPECT_EQ(field_byte(leader, team_up_wait), c.wait + 1);
            EXPECT_EQ(state(other), c.partner_state);
        }
    }
    // The partner never starts a team-up itself.
    place_pair_of_gangsters();
    // A check of 1 and a wait of 200, far over 68, would be enough for the leader, and the other
    // gangster is fit to be lifted. What holds the team-up back is that the partner is the one
    // asking.
    field_byte(partner_record(), gangster::team_up_check) = 1;
    field_byte(partner_record(), team_up_wait) = 200;
    stage_3_boss_defend(partner_record());
    EXPECT_EQ(state(partner_record()), 4);
    EXPECT_EQ(state(leader), 4);
}

// The forming leader lifts its partner once the partner stands strictly
// within 10 of it across and from 9 above it to 10 below it.
TEST_F(Gangsters, AFormingLeaderLiftsThePartnerWithin9AcrossAndFrom9AboveTo10Below)
{
    struct Case {
        int16_t dx, dy;
        bool lifts;
    };
    const Case cases[] = {{-10, 0, false}, {-9, 0, true},  {9, 0, true},  {10, 0, false},
                          {0, -10, false}, {0, -9, true},  {0, 10, true}, {0, 11, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
        place_pair_of_gangsters();
        uint16_t other = partner_record();
        // States 9 and 10 are the ones a team-up gives to leader and partner, so this picks up
        // where the first test ends.
        field_byte(leader, boss::state_timer) = 9;
        // The offsets count from the leader's place at 200, 200: dx -9 puts the partner at x 191,
        // and dy 10 puts it at y 210, lower on the screen. The casts bring the int sums back to 16
        // bits.
        set_object_fields(other, {{boss::state_timer, 10}, {object::x, static_cast<uint16_t>(200 + c.dx)},
                                  {object::y, static_cast<uint16_t>(200 + c.dy)}, {object::z_speed, 0x0123},
                                  {object::z_fraction, 0x55}});
        stage_3_boss_update(leader, 0);
        EXPECT_EQ(state(leader), c.lifts ? 11 : 9);
        EXPECT_EQ(state(other), c.lifts ? 12 : 10);
        EXPECT_EQ(field_word(other, object::z_speed), c.lifts ? 0x0700 : 0x0123);
        // The lift starts the partner cleanly: 0x0700 is 7 pixels a frame with 8 fraction bits,
        // its height is 7, and the fraction seeded with 0x55 is cleared. The leader gets a count
        // of 28 while the partner's own count is 0.
        if (c.lifts) {
            EXPECT_EQ(field_byte(leader, boss::timer), 28);
            EXPECT_EQ(field_byte(leader, object::animation), 0x80);
            EXPECT_EQ(field_word(other, object::z), 7);
            EXPECT_EQ(field_byte(other, object::z_fraction), 0);
            EXPECT_EQ(field_byte(other, object::animation), 0x82);
            EXPECT_EQ(field_byte(other, boss::timer), 0);
        }
    }
}

TEST_F(Gangsters, AHitOnEitherOfThePairSplitsIt)
{
    // Runs the split once with each of the two as the struck one, because the outcome depends on
    // who was hit and not on who leads.
    for (bool leader_struck : {true, false}) {
        place_pair_of_gangsters();
        uint16_t struck = leader_struck ? leader : partner_record();
        uint16_t other = leader_struck ? partner_record() : leader;
        for (uint16_t record : {leader, partner_record()}) {
            field_byte(record, team_flag) = 1;
            field_byte(record, boss::state_timer) = 13;
        }
        // The struck one is moved away from both starting places (x 200 and 250, y 200), so
        // finding the other at 180, 190 proves that the position was taken over.
        set_object_fields(struck, {{object::x, 180}, {object::y, 190}});
        hit(struck, 20);
        stage_3_boss_defend(struck);
        SCOPED_TRACE(leader_struck ? "leader struck" : "partner struck");
        EXPECT_EQ(field_byte(struck, gangster::team_up_check), 16);
        EXPECT_EQ(field_byte(leader, team_flag), 0);
        EXPECT_EQ(field_byte(partner_record(), team_flag), 0);
        // The other one falls from the struck one's place.
        EXPECT_EQ(field_word(other, object::x), 180);
        EXPECT_EQ(field_word(other, object::y), 190);
        // The other one starts its fall 36 above the ground, while the struck one starts at 1.
        // Both z speeds are already 96 lower than their starting value, since the frame of the hit
        // also applies one step of gravity: 0x0700 becomes 0x06A0 and 0x0500 becomes 0x04A0.
        EXPECT_EQ(field_word(other, object::z), 36);
        EXPECT_EQ(field_word(other, object::z_speed), 0x0700 - 96);
        EXPECT_EQ(field_word(other, object::x_speed), 0x0200);   // the way its attacker faces
        // Both knocked back.
        for (uint16_t record : {struck, other}) {
            EXPECT_EQ(state(record), 18);
            EXPECT_EQ(field_byte(record, object::animation), 0x85);
            EXPECT_EQ(field_byte(record, object::flags), 0x88);
        }
        EXPECT_EQ(field_word(struck, object::z), 1);
        EXPECT_EQ(field_word(struck, object::z_speed), 0x0500 - 96);
        EXPECT_EQ(field_word(struck, object::x_speed), 0x0380);
    }
}

TEST_F(Gangsters, ALoneGangsterStaggersUnderLightHitsAndIsKnockedBackByStrongOnes)
{
    struct Case {
        uint8_t kind, vitality, state;
    };
    // Kind 17 staggers (state 17) and kind 18 knocks back (state 18), but with 10 vitality left
    // even kind 17 knocks back. Kind 16 is too weak to change the state.
    for (Case c : {Case{17, 50, 17}, Case{18, 50, 18}, Case{17, 10, 18}, Case{16, 50, 4}}) {
        place_pair_of_gangsters();
        field_byte(leader, object::vitality) = c.vitality;
        hit(leader, c.kind);
        stage_3_boss_defend(leader);
        EXPECT_EQ(state(leader), c.state) << int(c.kind) << " " << int(c.vitality);
        // A hit that is ignored leaves the walk as it was, so the checks of the reaction do not
        // apply to it.
        if (c.state == 4) continue;
        EXPECT_EQ(field_byte(leader, object::animation), 0x85);
        // The reaction takes nothing from a vitality of 50, but a vitality of 10 is set to 0 along
        // with the knock-back.
        EXPECT_EQ(field_byte(leader, object::vitality), c.vitality > 10 ? c.vitality : 0);
        EXPECT_EQ(field_word(leader, object::z_speed), c.state == 18 ? 0x0500 - 96 : 0);
    }
}

TEST_F(Gangsters, TwoHundredFiftySixApproachFramesOverSeveralVisitsStartTheLongMove)
{
    place_pair_of_gangsters();
    set_object_fields(partner_record(), {{object::flags, 0}});   // out of the way
    // An ASSERT inside the lambda ends only the lambda, so after a failure the rest of the test
    // still runs. The printed frame tells how far the walk got.
    auto approach = [](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            stage_3_boss_update(leader, 0);
            ASSERT_EQ(state(leader), 4) << frame;
        }
    };
    approach(200);
    // A stagger between the visits leaves the count as it is.
    set_object_fields(leader, {{boss::state_timer, 17}, {object::animation_flags, 0}});
    // With the animation flags at 0 the stagger has no end mark, so it lasts through these 30
    // frames. None of them may count as an approach frame.
    for (int frame = 0; frame < 30; ++frame) stage_3_boss_update(leader, 0);
    EXPECT_EQ(state(leader), 17);
    field_byte(leader, boss::state_timer) = 4;
    // 200 and 55 make 255 approach frames, all still in state 4. The single update below is the
    // 256th, and it starts the move.
    approach(55);
    field_byte(leader, object::animation_flags) = 0x02;   // a marked frame
    stage_3_boss_update(leader, 0);
    EXPECT_EQ(state(leader), 21);
    EXPECT_EQ(field_byte(leader, object::animation), 0x83);
    EXPECT_EQ(field_word(leader, object::damage), 0x0011);
}

TEST_F(Gangsters, TheSecondToBlinkOutEndsTheFight)
{
    // The fight ends only when the partner's flags are 0. A record in use holds the end back even
    // when its type is no longer 0x3E, as the third case shows.
    struct Case {
        uint8_t partner_flags, partner_type;
        bool ends;
    };
    // The partner still fighting; gone; its record taken by another object.
    for (Case c : {Case{0x80, 0x3E, false}, Case{0x00, 0x3E, true}, Case{0x80, 0x04, false}}) {
        place_pair_of_gangsters();
        set_object_fields(partner_record(), {{object::flags, c.partner_flags}, {object::type, c.partner_type}});
        // State 20 is the blinking, and a timer of 1 runs out in the one update that follows,
        // which frees the record.
        set_object_fields(leader, {{boss::state_timer, 20}, {boss::timer, 1}});
        ram_byte(ram::step_phase) = 3;
        ram_byte(ram::boss_beaten) = 0;
        set_ram_word(ram::step_sub_phase, 0);
        field_byte(scene_object(), 0x2A) = 0;
        stage_3_boss_update(leader, 0);
        EXPECT_EQ(field_byte(leader, object::flags), 0);
        EXPECT_EQ(ram_byte(ram::step_phase), c.ends ? 4 : 3) << int(c.partner_flags) << " " << int(c.partner_type);
        EXPECT_EQ(ram_byte(ram::boss_beaten), c.ends ? 1 : 0);
        // The word 0x0100 is 1 in the high byte and 0 in the low byte, so this also shows that the
        // low byte stays 0.
        EXPECT_EQ(ram_word(ram::step_sub_phase), c.ends ? 0x0100 : 0);
        EXPECT_EQ(field_byte(scene_object(), 0x2A), c.ends ? 1 : 0);
    }
    // Blinking: one frame short of the end nothing is told.
    place_pair_of_gangsters();
    set_object_fields(partner_record(), {{object::flags, 0}});
    // The partner is already gone here, so the timer alone, going from 2 to 1, keeps the fight
    // from ending.
    set_object_fields(leader, {{boss::state_timer, 20}, {boss::timer, 2}});
    ram_byte(ram::step_phase) = 3;
    stage_3_boss_update(leader, 0);
    EXPECT_NE(field_byte(leader, object::flags), 0);
    EXPECT_EQ(ram_byte(ram::step_phase), 3);
}

TEST_F(Gangsters, TheLeaderWaitsInItsFirstStateForAFreeRecordForItsPartner)
{
    place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x3E}, {object::x, 100}, {object::y, 150}});
    // Fills the other enemy records so that the search for a free one has to fail.
    for (uint16_t n = 1; n < object_slots::enemy_count; ++n) place_object(enemy_slot(n), {{object::flags, 0x80}, {object::type, 0x04}});
    stage_3_boss_update(leader, 0);
    // The failed attempt leaves state, kind and link at 0. The first state can therefore simply
    // run again on the next frame, with nothing half done.
    EXPECT_EQ(state(leader), 0);
    EXPECT_EQ(field_byte(leader, object::kind), 0);
    EXPECT_EQ(field_word(leader, partner), 0);

    field_byte(object_at_slot(enemy_slot(5)), object::flags) = 0;
    stage_3_boss_update(leader, 0);
    uint16_t made = object_at_slot(enemy_slot(5));
    EXPECT_EQ(state(leader), 1);
    EXPECT_EQ(field_byte(leader, object::kind), 0xC4);
    EXPECT_EQ(field_byte(leader, object::vitality), 128);
    EXPECT_EQ(field_byte(leader, entry_mark), 1);
    EXPECT_EQ(field_word(leader, partner), made);
    EXPECT_EQ(field_byte(made, object::type), 0x3E);
    EXPECT_EQ(field_byte(made, object::variant), 1);
    // The partner appears 32 to the right of the leader: 100 + 32 = 132.
    EXPECT_EQ(field_word(made, object::x), 132);
    EXPECT_EQ(field_word(made, partner), leader);
    // Its own first frame makes no third gangster.
    stage_3_boss_update(made, 0);
    EXPECT_EQ(field_byte(made, object::kind), 0xC3);
    EXPECT_EQ(field_byte(made, object::vitality), 192);
    EXPECT_EQ(state(made), 1);
    // The records that were filled before still hold type 0x04, so neither first frame took or
    // overwrote one of them.
    for (uint16_t n = 1; n < object_slots::enemy_count; ++n) {
        if (n == 5) continue;
        EXPECT_EQ(field_byte(object_at_slot(enemy_slot(n)), object::type), 0x04);
    }
}

TEST_F(Gangsters, TheyWalkInWhenTheCameraHasArrived)
{
    place_pair_of_gangsters();
    for (uint16_t record : {leader, partner_record()}) set_object_fields(record, {{boss::state_timer, 1}, {entry_mark, 1}});
    // Segment kind 2 keeps the leader waiting in state 1, and 0 lets both go on.
    ram_byte(ram::camera_segment_kind) = 2;
    stage_3_boss_update(leader, 0);
    EXPECT_EQ(state(leader), 1);
    ram_byte(ram::camera_segment_kind) = 0;
    for (uint16_t record : {leader, partner_record()}) {
        stage_3_boss_update(record, 0);
        EXPECT_EQ(state(record), 2);
        EXPECT_EQ(field_byte(record, boss::timer), 224);
        EXPECT_EQ(field_byte(record, entry_mark), 0);
        EXPECT_EQ(field_word(record, object::x), 416);
        EXPECT_EQ(field_word(record, object::y), 232);
        // 0xFFE0 is -32, an eighth of a pixel up per frame. The x speeds below are written the
        // same way: -192 is 0.75 pixel to the left for the leader, and -288 is 1.125 for the
        // partner, so two that start from one spot draw apart.
        EXPECT_EQ(field_word(record, object::y_speed), 0xFFE0);
    }
    EXPECT_EQ(field_word(leader, object::x_speed), 0x10000 - 192);
    EXPECT_EQ(field_word(partner_record(), object::x_speed), 0x10000 - 288);
    EXPECT_EQ(ram_byte(ram::music_change_request), 1);
    EXPECT_EQ(field_byte(scene_object(), 0x2A), 1);
    // The walk-in's timer at 20 hands the scene object back.
    set_object_fields(leader, {{boss::timer, 21}});
    // The update counts 21 down to 20, and at that value field 0x2A of the scene object goes back
    // to 0.
    stage_3_boss_update(leader, 0);
    EXPECT_EQ(field_byte(scene_object(), 0x2A), 0);
}

TEST_F(Gangsters, AnAttacksEndLeadsToOneFollowUpTheWalkOrBackToThePair)
{
    struct Case {
        uint8_t variant, state, random, team, state_after, animation_after;
    };
    // The follow-up chance is 0x40 against the random byte.
    const Case cases[] = {
        {0, 7, 0x40, 0, 8, 0x84},
        {0, 7, 0x41, 0, 4, 0x81},
        {0, 8, 0x00, 0, 4, 0x81},    // never a second follow-up
        {1, 7, 0x00, 0, 4, 0x81},    // not for variant 1
        {0, 14, 0x00, 1, 13, 0x87},  // the pair stays together
    };
    for (const Case& c : cases) {
        place_pair_of_gangsters();
        // The animation flag 1 stands for the finished animation that ends an attack. The damage
        // starts at 8 so that its clearing shows in each case, even when a follow-up begins.
        set_object_fields(leader, {{object::variant, c.variant}, {boss::state_timer, c.state}, {team_flag, c.team},
                                   {object::animation_flags, 1}, {object::damage, 8}});
        ram_byte(ram::random_word) = c.random;
        stage_3_boss_update(leader, 0);
        EXPECT_EQ(state(leader), c.state_after) << int(c.variant) << " " << int(c.state) << " " << int(c.random);
        EXPECT_EQ(field_byte(leader, object::animation), c.animation_after);
        EXPECT_EQ(field_word(leader, object::damage), 0);
        if (c.state_after == 8) {
            EXPECT_EQ(field_byte(leader, object::box_width), 0x18);
        }
    }
}

TEST_F(Gangsters, AgainstAPlayerInStateOneOnlyVariantOneJumps)
{
    for (uint8_t variant : {0, 1}) {
        place_pair_of_gangsters();
        set_object_fields(player_1, {{object::state, 1}});
        // State 6 is the wind-up, and a timer of 1 makes it end in this update, which is when the
        // player's state is looked at.
        set_object_fields(leader, {{object::variant, variant}, {boss::state_timer, 6}, {boss::timer, 1}});
        stage_3_boss_update(leader, 0);
        if (variant == 1) {
            EXPECT_EQ(state(leader), 5);
            EXPECT_EQ(field_byte(leader, object::flags), 0x88);
            EXPECT_EQ(field_word(leader, object::z), 1);
            // As with a knock-back, the jump's first frame already takes off 96. The 0x0400 to the
            // right is 4 pixels a frame toward the player, at x 300 against the boss's 200.
            EXPECT_EQ(field_word(leader, object::z_speed), 0x0580 - 96);
            EXPECT_EQ(field_word(leader, object::x_speed), 0x0400);
        } else {
            EXPECT_EQ(state(leader), 8);
            EXPECT_EQ(field_byte(leader, object::animation), 0x84);
            EXPECT_EQ(field_byte(leader, object::flags), 0xC4);   // invulnerable from the wind-up's end
        }
    }
}

TEST_F(Gangsters, TheWindUpIsSlowOnlyOnAWinningRollAgainstAGroundedTargetOrWithOnePlayer)
{
    // With variant 0 the roll is the low half of the random byte: 0x15 gives 5, which still wins
    // and sets 14 frames, while 0x16 gives 6 and sets 1. With two players and the target at height
    // 20, the winning 0x15 is not used and the timer is 1.
    struct Case {
        uint8_t players, random;
        uint16_t target_z;
        uint8_t timer;
    };
    // The roll is (variant XOR random byte) & 0x0F against the chance 5.
    const Case cases[] = {
        {1, 0x15, 0, 14}, {1, 0x16, 0, 1}, {1, 0x15, 20, 14},   // one player: always rolled
        {2, 0x15, 0, 14}, {2, 0x15, 20, 1},                     // more: a target in the air is struck at once
    };
    for (const Case& c : cases) {
        place_pair_of_gangsters();
        ram_byte(ram::players) = c.players;
        ram_byte(ram::playing) = 3;
        ram_byte(ram::random_word) = c.random;
        // The player is put at x 150, left of the boss at 200, so the choice also has to turn the
        // boss to the left.
        set_object_fields(player_1, {{object::z, c.target_z}, {object::x, 150}});
        stage_3_boss_choose_attack(leader, player_1);
        EXPECT_EQ(state(leader), 6);
        EXPECT_EQ(field_byte(leader, boss::timer), c.timer) << int(c.players) << " " << int(c.random) << " " << c.target_z;
        EXPECT_EQ(field_byte(leader, object::box_width), 0x15);   // the lone leader's wind-up box
        EXPECT_NE(field_byte(leader, object::facing) & 0x40, 0);   // the target lies left
    }
}

}  // namespace stage_3_gangsters_test
}  // namespace
