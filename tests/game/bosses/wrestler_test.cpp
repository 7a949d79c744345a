// The stage 1 wrestler: its slots by state byte, the arena limit, its hit
// reactions, the choice of an attack, the body press, the knock-down and
// the end of the fight, and its entrance on the lift. Stand-in tables:
// animation entry n is kind 0x40 + n, animation n; hit box n has damage
// n + 1 and hit kind 0x10 + n.
#include <gtest/gtest.h>

#include <vector>

#include "game/bosses/boss_fields.h"
#include "game/bosses/wrestler.h"
#include "game/core/ram_map.h"
#include "runtime/board/runtime.h"
#include "tests/game/bosses/boss_fixture.h"
#include "tests/kit/fake_program.h"

namespace {

// Enemy slot 0 holds the wrestler: the tests place it through enemy_slot(0) and read it back
// through this address, so the two must keep naming the same record.
constexpr uint16_t wrestler_record = object_slots::enemy_objects;
using boss_fixture::player_1;
// Child slot 0 is where the entrance puts the lift when no child record is taken. The test with
// occupied slots looks in slot 3 instead.
constexpr uint16_t lift_record = object_slots::child_objects;
// The limit counts as beaten: landing with 50 ends the fight, landing with 51 lets the wrestler
// get up. Both sides are tested below.
constexpr uint8_t wrestler_beaten_health_1p = 50;

// The tables follow each other without gaps, so the size of one fixes the start of the next: 16
// pose pairs from 0x7E79 end at 0x7E98, and four 8-byte hit boxes from 0x7E99 end at 0x7EB8.
// Changing a count here would overwrite a neighbour.
void place_wrestler_tables()
{
    // One byte for each player count from 1 to 4. A one-player test therefore works against 50.
    place_banked(0x10, 0x7E71, {wrestler_beaten_health_1p, 60, 70, 80});
    place_banked(0x10, 0x7E75, {30, 30, 30, 30});
    // A pose entry is two bytes, kind then animation. Entry 13 lies at 0x7E79 + 26 = 0x7E93 and
    // reads 0x4D, 13, so a wrong entry shows up in both fields.
    for (uint8_t n = 0; n < 16; ++n)
        place_banked(0x10, static_cast<uint16_t>(0x7E79 + 2 * n), {static_cast<uint8_t>(0x40 + n), n});
    // Box 3 lies at 0x7E99 + 24 = 0x7EB1 with damage 4 and hit kind 0x13. The differing damages
    // let box_damage tell which box is in place.
    for (uint8_t n = 0; n < 4; ++n)
        place_banked(0x10, static_cast<uint16_t>(0x7E99 + 8 * n),
                     {static_cast<uint8_t>(n + 1), static_cast<uint8_t>(0x10 + n), 0x20, 0x20, 0x20, 0, 0, 0});
    // All 16 entries of both tables are equal, so the tests do not depend on which entry the
    // wrestler picks. Jump chances fill 0x7EB9-0x7EC8, speeds 0x7ED1-0x7EE0.
    for (uint8_t n = 0; n < 16; ++n) {
        place_banked(0x10, static_cast<uint16_t>(0x7EB9 + n), {0x80});   // jump chances
        place_banked(0x10, static_cast<uint16_t>(0x7ED1 + n), {0x10});   // speeds
    }
    // A chance passes when the random byte is below it. With one player 0xFE still passes against
    // 0xFF; with two players 0x10 passes against 0x80 and 0xF0 fails.
    place_banked(0x10, 0x7EC9, {0xFF, 0x80, 0x80, 0x80});   // quick reaction chances
    place_banked(0x10, 0x7ECD, {0xFF, 0x80, 0x80, 0x80});   // guard chances
    // Gauge row 0: programs 0-4 (no palette request kind has a handler).
    place_fixed(0xE526, {0xF4, 0x00});
    place_fixed(0xF400, {0, 0, 0, 1, 0, 2, 0, 3, 0, 4});
}

// A pose is a kind and an animation taken from the same table entry. The animation field carries
// bit 7 on top of the number, so entry 13 is checked as kind 0x4D and animation 0x8D.
void expect_wrestler_pose(uint8_t entry)
{
    EXPECT_EQ(field_byte(wrestler_record, object::kind), 0x40 + entry);
    EXPECT_EQ(field_byte(wrestler_record, object::animation), 0x80 | entry);
}

// The damage of the hit box in place: box n of the stand-in table gives n + 1.
uint8_t box_damage()
{
    return field_byte(wrestler_record, object::damage);
}

// Fixture for one wrestler in isolation: its own update is the sole object code a frame runs.
// Whatever other objects, the collision pass or the animation would contribute is written into RAM
// by the tests by hand.
struct Wrestler : testing::Test {
    void SetUp() override
    {
        boss_fixture::reset_boss_bench(place_wrestler_tables);
        ram_byte(ram::players) = 1;
        board_write(board_address::enemy_player_count, 1);
        // The arena is fixed in world coordinates, 1408 to 1694, so its screen range moves with
        // the camera: 1400 + 8 = 1408 and 1400 + 294 = 1694.
        set_ram_word(ram::camera_x, 1400);   // x 8..294 is the arena
    }

    // The state byte is read afresh for each call, so a state set in one frame is dispatched in
    // the next. The frame counter steps after the update; a test that sets the counter thus knows
    // the value the coming update sees.
    static void frame()
    {
        wrestler_update(wrestler_record, field_byte(wrestler_record, object::state));
        ram_byte(ram::frame_counter_low) += 1;
    }

    // The collision pass's mark of a hit of `kind` by player 1.
    static void hit(uint8_t kind)
    {
        // Flag, kind and attacker belong together: the reaction reads the kind to choose between
        // hurt and knock-down and writes back to the attacker's record. The mark stays until
        // clear_hit, since no collision pass runs here.
        field_byte(wrestler_record, object::flags) |= object_flag::hit;
        field_byte(wrestler_record, object::hit_received) = kind;
        set_field_word(wrestler_record, object::attacker, player_1);
    }

    static void clear_hit()
    {
        field_byte(wrestler_record, object::flags) &= static_cast<uint8_t>(~object_flag::hit);
        field_byte(wrestler_record, object::hit_received) = 0;
    }

    // The wrestler standing at x 200, y 100 facing right with player 1 in
    // reach on its right (x 240) as its target.
    static void place_facing_target(uint8_t players, uint8_t random)
    {
        // The target is 40 to the right on the same row, and vitality equals its mark, so a choice
        // starts with no loss counted. Only player 1 is placed; a test with several players must
        // place player 2 itself.
        ram_byte(ram::players) = players;
        ram_byte(ram::random_word) = random;
        place_object(player_slot(0), {{object::flags, 0x80}, {object::x, 240}, {object::y, 100}});
        place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::state, 1}, {object::x, 200}, {object::y, 100},
                                     {object::vitality, 100}, {boss::vitality_mark, 100}, {object::animation, 0x81}});
        set_field_word(wrestler_record, boss::target, player_1);
    }
};

// ---- Dispatch and the arena ------------------------------------------------

TEST_F(Wrestler, StateBytesSelectTheirSlotsAndAnOutsideByteRunsOnlyTheClampAndGauge)
{
    // 0x8D is slot 13: on at the end of the animation.
    place_object(enemy_slot(0), {{object::flags, 0x80}, {object::state, 0x8D}, {object::animation_flags, 1}});
    // Slot numbers come from the low seven bits of the state: 0x8D without bit 7 is 13. That slot
    // moves on because the animation's end flag is set, which raises the action from 0 to 1.
    frame();
    EXPECT_EQ(field_byte(wrestler_record, object::action), 1);

    // 0x7E and 0xFE are the knock-down: landed above the beaten health, it lies.
    for (uint8_t state : {0x7E, 0xFE}) {
        place_object(enemy_slot(0), {{object::flags, 0x88}, {object::state, state}, {object::vitality, 100},
                                     {object::x_speed, 0x0300}});
        frame();
        expect_wrestler_pose(13);
        // Step is the countdown for lying on the floor, 64 frames; the knock-down test further
        // down runs it out.
        EXPECT_EQ(field_byte(wrestler_record, object::step), 64) << int(state);
        EXPECT_EQ(field_byte(wrestler_record, object::action), 1) << int(state);
        EXPECT_EQ(field_word(wrestler_record, object::x_speed), 0) << int(state);
    }

    // 0x21: no slot; the clamp stops a speed that leaves the arena and the
    // gauge starts.
    set_ram_word(ram::camera_x, 1400);
    // World x is 1400 + 500 = 1900, beyond 1694, and the speed leads further out, so the clamp
    // must zero it. Action 3 and step 9 are arbitrary marks that would change if a slot had run.
    place_object(enemy_slot(0), {{object::flags, 0x80}, {object::state, 0x21}, {object::action, 3}, {object::step, 9},
                                 {object::vitality, 100}, {object::x, 500}, {object::x_speed, 0x0100}});
    frame();
    EXPECT_EQ(field_byte(wrestler_record, object::state), 0x21);
    EXPECT_EQ(field_byte(wrestler_record, object::action), 3);
    EXPECT_EQ(field_byte(wrestler_record, object::step), 9);
    EXPECT_EQ(field_word(wrestler_record, object::x_speed), 0);
    EXPECT_EQ(field_byte(wrestler_record, boss::gauge_pieces), 5);
    EXPECT_EQ(field_byte(wrestler_record, boss::gauge_start_vitality), 100);
}

// The beaten program adds the action byte to its base slot 8 and dispatches again, so 8 + 5 runs
// slot 13 and raises the action to 6.
TEST_F(Wrestler, AProgramsActionByteReachesAnySlotAndAProgramLoopStopsTheRun)
{
    // The beaten program (from slot 8) with action 5 runs slot 13.
    place_object(enemy_slot(0), {{object::flags, 0x80}, {object::state, 0xFD}, {object::action, 5},
                                 {object::animation_flags, 1}});
    frame();
    EXPECT_EQ(field_byte(wrestler_record, object::action), 6);
    // Action 0x75 (-11) leads it back to itself.
    place_object(enemy_slot(0), {{object::flags, 0x80}, {object::state, 0xFD}, {object::action, 0x75}});
    // 8 + 0x75 is 0x7D, the low seven bits of 0xFD, so the dispatch would select the beaten
    // program again without end. The run has to stop with exit code 3 instead of hanging.
    EXPECT_EQ(exit_code_of([] { frame(); }), 3);
}

// State 7's step: it waits while the object named by the target word of
// the record at the data pointer is in a state of 0x80 or more, and walks
// again (state 1, action and step 0, the walking pose, hit box 0,
// hittable and not invulnerable) once that object is below 0x80.
TEST_F(Wrestler, StateSevenWaitsForTheTargetOfTheRecordAtTheDataPointer)
{
    // The record in enemy slot 1 stands between the wrestler and the object it waits for: data
    // pointer to this record, its target word to player 1, player 1's state byte.
    constexpr uint16_t pointed = object_slots::enemy_objects + object::size;
    struct Case {
        uint8_t awaited_state;
        bool walks;
    };
    // The pairs sit on both sides of the limit: 0x7F lets the wrestler walk, 0x80 still holds it,
    // and 0x00 and 0xFF cover the ends of the range.
    const Case cases[] = {{0x80, false}, {0xFF, false}, {0x7F, true}, {0x00, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.awaited_state));
        place_object(player_slot(0), {{object::flags, 0x80}, {object::state, c.awaited_state}, {object::x, 150}});
        place_object(enemy_slot(1), {});
        set_field_word(pointed, boss::target, player_1);
        // Its own target word names itself, in state 7: were that the one
        // awaited, it would always walk.
        place_object(enemy_slot(0), {{object::flags, 0x84}, {object::state, 7}, {object::action, 3}, {object::step, 9},
                                     {object::vitality, 100}, {object::x, 150}, {object::animation, 0x85}});
        set_field_word(wrestler_record, boss::target, wrestler_record);
        // The step takes its record from this register and not from an argument, so it has to be
        // set right before the frame, after the records are placed.
        pointer_register = pointed;
        frame();
        if (!c.walks) {
            EXPECT_EQ(field_byte(wrestler_record, object::state), 7);
            EXPECT_EQ(field_byte(wrestler_record, object::action), 3);
            EXPECT_EQ(field_byte(wrestler_record, object::step), 9);
            EXPECT_EQ(field_byte(wrestler_record, object::flags), 0x84);
            continue;
        }
        EXPECT_EQ(field_byte(wrestler_record, object::state), 1);
        EXPECT_EQ(field_byte(wrestler_record, object::action), 0);
        EXPECT_EQ(field_byte(wrestler_record, object::step), 0);
        // From 0x84 to 0xC0: bit 0x40 (hittable) comes on and bit 0x04 (invulnerable) goes off.
        EXPECT_EQ(field_byte(wrestler_record, object::flags), 0xC0);
        expect_wrestler_pose(1);
        EXPECT_EQ(box_damage(), 1);
    }
}

TEST_F(Wrestler, TheArenaLimitTestsTheNextWorldXIn16Point8)
{
    struct Case {
        uint16_t camera;
        uint8_t camera_fraction;
        uint16_t x;
        uint8_t x_fraction;
        uint16_t speed;
        uint16_t kept;
    };
    // Speeds are signed 8.8 values: 0xFFFF is -1/256 and 0xF800 is -8. In the second case 1400.5 +
    // 7.5 + 1/256 passes only if both fractions are added. In the last, 1700 - 8 = 1692 is inside,
    // so an object outside may return.
    const Case cases[] = {
        {1400, 0, 8, 0, 0xFFFF, 0},             // 1407.996: out
        {1400, 0x80, 7, 0x80, 0x0001, 0x0001},  // 1408.004: in
        {1400, 0, 293, 0, 0x0100, 0x0100},      // 1694: in
        {1400, 0, 294, 0, 0x0100, 0},           // 1695: out
        {1400, 0, 300, 0, 0xF800, 0xF800},      // back into the arena from outside it
    };
    for (const Case& c : cases) {
        set_ram_word(ram::camera_x, c.camera);
        ram_byte(ram::camera_x + 2) = c.camera_fraction;
        place_object(enemy_slot(0), {{object::x, c.x}, {object::x_fraction, c.x_fraction}, {object::x_speed, c.speed}});
        wrestler_keep_in_arena(wrestler_record);
        EXPECT_EQ(field_word(wrestler_record, object::x_speed), c.kept) << c.x;
    }
}

// ---- Hits ------------------------------------------------------------------

TEST_F(Wrestler, FourHitsHurtAndTheFifthKnocksDown)
{
    place_object(player_slot(0), {{object::flags, 0x80}});
    place_object(enemy_slot(0), {{object::flags, 0xC4}, {object::state, 1}, {object::vitality, 100}, {object::z, 50},
                                 {object::x, 150}, {boss::heading, 0x80}, {object::x_speed, 0x0100}});
    // A hit taken while already hurt still counts, so the count climbs 1, 2, 3, 4 without the
    // wrestler walking in between. Clearing the mark after each frame keeps one hit from being
    // counted twice.
    for (uint8_t n = 1; n <= 4; ++n) {
        hit(1);
        frame();
        clear_hit();
        EXPECT_EQ(field_byte(wrestler_record, object::state), 0xFF) << int(n);
        EXPECT_EQ(field_byte(wrestler_record, boss::hurt_count), n);
        expect_wrestler_pose(3);
    }
    EXPECT_EQ(field_byte(wrestler_record, object::flags) & 0x44, 0);
    EXPECT_EQ(field_word(wrestler_record, object::x_speed), 0);
    // The reaction also writes into the attacker's record: behaviour 1, and the wrestler's address
    // in the word at 0x49.
    EXPECT_EQ(field_byte(player_1, object::behaviour), 1);
    EXPECT_EQ(field_word(player_1, 0x49), wrestler_record);

    hit(1);
    frame();
    EXPECT_EQ(field_byte(wrestler_record, object::state), 0xFE);
    // The knock-down clears the count, so hits are counted from zero again afterwards.
    EXPECT_EQ(field_byte(wrestler_record, boss::hurt_count), 0);
    expect_wrestler_pose(4);
    EXPECT_EQ(field_word(wrestler_record, object::x_speed), 0x0300);   // heading left: knocked to the right
    EXPECT_EQ(field_word(wrestler_record, object::z_speed), 0x0400 - 0x60);   // the knock-down's gravity ran
    EXPECT_EQ(box_damage(), 1);
    // Every hit asks for 0x6600, and the knock-down with vitality left adds 0x6900. With no
    // vitality a second 0x6600 takes its place, as the test for hits of kind 19 shows.
    EXPECT_EQ(boss_fixture::queued_sounds(),
              (std::vector<uint16_t>{0x6600, 0x6600, 0x6600, 0x6600, 0x6600, 0x6900}));
}

TEST_F(Wrestler, HurtInTheAirItFallsToItsGroundBeforeWalkingAgain)
{
    place_object(player_slot(0), {{object::flags, 0x80}, {object::x, 300}, {object::y, 100}});
    place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::state, 1}, {object::vitality, 100}, {object::z, 50},
                                 {object::x, 150}, {object::y, 100}});
    hit(1);
    frame();
    // The mark must go before the helper runs its frames, or the wrestler would be hurt again
    // instead of falling.
    clear_hit();
    boss_fixture::expect_hurt_fall_then_walk(wrestler_record, 50, frame);
    expect_wrestler_pose(1);
}

TEST_F(Wrestler, AHitOfKind19KnocksDownAtOnceAndNoVitalityAsksTheInPlaySound)
{
    place_object(player_slot(0), {{object::flags, 0x80}});
    // With a count of 2 an ordinary hit would only hurt; the kind alone brings the knock-down. The
    // heading is the opposite of the five-hit test, so the speed is -3.0 instead of 3.0.
    place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::state, 1}, {object::vitality, 100}, {object::z, 50},
                                 {object::x, 150}, {boss::hurt_count, 2}, {boss::heading, 0x00}});
    hit(19);
    frame();
    EXPECT_EQ(field_byte(wrestler_record, object::state), 0xFE);
    EXPECT_EQ(field_byte(wrestler_record, boss::hurt_count), 0);
    EXPECT_EQ(field_word(wrestler_record, object::x_speed), 0xFD00);   // heading right: knocked to the left

    // The second half checks the whole sound queue, so it starts from a fresh bench; the player
    // count has to be set again after the reset.
    boss_fixture::reset_boss_bench(place_wrestler_tables);
    ram_byte(ram::players) = 1;
    place_object(player_slot(0), {{object::flags, 0x80}});
    place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::state, 1}, {object::vitality, 0}, {object::z, 50}});
    hit(1);
    frame();
    EXPECT_EQ(field_byte(wrestler_record, object::state), 0xFE);
    EXPECT_EQ(boss_fixture::queued_sounds(), (std::vector<uint16_t>{0x6600, 0x6600}));
}

// ---- The choice ------------------------------------------------------------

TEST_F(Wrestler, OnePlayerWithBothChancesPassedGuards)
{
    place_facing_target(1, 0xFE);
    wrestler_walk(wrestler_record);
    EXPECT_EQ(field_byte(wrestler_record, object::state), 3);
    EXPECT_EQ(field_byte(wrestler_record, object::step), 64);
    EXPECT_EQ(field_byte(wrestler_record, object::flags) & object_flag::invulnerable, object_flag::invulnerable);
    expect_wrestler_pose(8);
    EXPECT_EQ(field_word(wrestler_record, object::x_speed), 0);
}

TEST_F(Wrestler, SeveralPlayersGuardOnlyWithTwoInReachElseTakeTheJumpTest)
{
    struct Case {
        uint16_t second_x;     // player 2 at y 102
        uint8_t frame_low;     // + the random byte 0x10 against the jump chance 0x80
        uint8_t state, step;
    };
    // Player 1 is in reach in every case, so player 2's x decides between one and two. Random 0x10
    // passes the quick reaction chance 0x80. The jump test needs a sum below 0x80: 0x10 + 0x20 =
    // 0x30 jumps, 0x10 + 0x70 = 0x80 just fails.
    const Case cases[] = {
        {400, 0x20, 4, 0},    // one in reach, sum 0x30: the body press
        {400, 0x70, 2, 0},    // one in reach, sum 0x80: the quick strike
        {230, 0x70, 3, 64},   // two in reach: the guard
    };
    for (const Case& c : cases) {
        place_facing_target(2, 0x10);
        place_object(player_slot(1), {{object::flags, 0x80}, {object::x, c.second_x}, {object::y, 102}});
        ram_byte(ram::frame_counter_low) = c.frame_low;
        EXPECT_TRUE(wrestler_choose_action(wrestler_record));
        EXPECT_EQ(field_byte(wrestler_record, object::state), c.state) << c.second_x << " " << int(c.frame_low);
        EXPECT_EQ(field_byte(wrestler_record, object::step), c.step);
        EXPECT_EQ(field_byte(wrestler_record, object::action), 0);
    }
    // The body press of the first case.
    place_facing_target(2, 0x10);
    // Player 2 is placed again because the loop's last case left it at x 230, in reach, which
    // would lead to the guard.
    place_object(player_slot(1), {{object::flags, 0x80}, {object::x, 400}, {object::y, 102}});
    ram_byte(ram::frame_counter_low) = 0x20;
    wrestler_choose_action(wrestler_record);
    // The sum of the random byte and the frame counter is kept in RAM: 0x10 + 0x20.
    EXPECT_EQ(ram_byte(ram::boss_chance_byte), 0x30);
    expect_wrestler_pose(7);
    EXPECT_EQ(field_word(wrestler_record, object::x_speed), 0x0180);
    EXPECT_EQ(field_word(wrestler_record, object::z_speed), 0x0700);
    EXPECT_EQ(field_byte(wrestler_record, object::flags), 0x88);
}

TEST_F(Wrestler, ASlowAttackStands32FramesBeforeTheStrike)
{
    // 0xF0 is not below the two-player chance 0x80, so the quick branch is missed. The slow attack
    // shares state 2 with the quick strike and differs by its step: 32 here, 0 there.
    place_facing_target(2, 0xF0);
    frame();
    EXPECT_EQ(field_byte(wrestler_record, object::state), 2);
    EXPECT_EQ(field_byte(wrestler_record, object::step), 32);
    // The first frame only chose the attack. These 32 count the step down in the walking pose, and
    // the strike starts in the one after them.
    for (int n = 1; n <= 32; ++n) {
        frame();
        EXPECT_EQ(field_byte(wrestler_record, object::action), 0) << n;
    }
    EXPECT_EQ(field_byte(wrestler_record, object::animation), 0x81);
    frame();
    expect_wrestler_pose(2);
    EXPECT_EQ(field_byte(wrestler_record, object::action), 1);
    EXPECT_EQ(field_byte(wrestler_record, object::flags) & object_flag::invulnerable, object_flag::invulnerable);
}

TEST_F(Wrestler, ALossOf12SinceTheMarkForcesTheQuickBranchAndRenewsTheMark)
{
    struct Case {
        uint8_t vitality, mark, state;
    };
    // A loss of 100 - 88 = 12 takes the quick branch although 0xF0 fails its chance, and the mark
    // drops to 88. A loss of 11 leaves the mark at 100 and gives the slow attack, state 2.
    const Case cases[] = {{88, 88, 4}, {89, 100, 2}};
    for (const Case& c : cases) {
        place_facing_target(2, 0xF0);
        place_object(player_slot(1), {{object::flags, 0x80}, {object::x, 400}, {object::y, 102}});
        field_byte(wrestler_record, object::vitality) = c.vitality;
        ram_byte(ram::frame_counter_low) = 0x70;   // 0xF0 + 0x70: 0x60, below the jump chance
        wrestler_choose_action(wrestler_record);
        EXPECT_EQ(field_byte(wrestler_record, boss::vitality_mark), c.mark) << int(c.vitality);
        EXPECT_EQ(field_byte(wrestler_record, object::state), c.state) << int(c.vitality);
    }
}

TEST_F(Wrestler, ATargetInASpecialStateOrAwayOrBehindIsNoChoice)
{
    place_facing_target(1, 0x10);
    field_byte(player_1, object::state) = 0x80;
    // False means that no attack was chosen, not that nothing changed: a target in state 0x80
    // sends the wrestler to state 6, no longer hittable.
    EXPECT_FALSE(wrestler_choose_action(wrestler_record));
    EXPECT_EQ(field_byte(wrestler_record, object::state), 6);
    EXPECT_EQ(field_byte(wrestler_record, object::flags) & object_flag::hittable, 0);
    EXPECT_EQ(boss_fixture::queued_sounds(), std::vector<uint16_t>{0x6800});

    place_facing_target(1, 0x10);
    field_byte(wrestler_record, object::facing) = 0x40;   // faces away
    EXPECT_FALSE(wrestler_choose_action(wrestler_record));
    place_facing_target(1, 0x10);
    // Two rows off still counts as in reach in the guard case above; five rows do not.
    set_field_word(player_1, object::y, 105);   // 5 rows off
    EXPECT_FALSE(wrestler_choose_action(wrestler_record));
    EXPECT_EQ(field_byte(wrestler_record, object::state), 1);
}

// ---- The body press --------------------------------------------------------

TEST_F(Wrestler, TheImpactBoxLastsOneCollisionPassAndTheRecoveryPoseFollowsItsMark)
{
    for (bool marked : {false, true}) {
        place_object(player_slot(0), {{object::flags, 0x80}, {object::x, 300}});
        place_object(enemy_slot(0), {{object::flags, 0x88}, {object::state, 4}, {object::action, 1},
                                     {object::z_speed, 0xFF00}, {object::x_speed, 0x0180}});
        frame();
        EXPECT_EQ(field_byte(wrestler_record, object::flags) & object_flag::hittable, object_flag::hittable);
        EXPECT_EQ(ram_byte(ram::scroll_mode), 1);
        EXPECT_EQ(box_damage(), 4);   // box 3
        EXPECT_EQ(field_word(wrestler_record, object::x_speed), 0);
        EXPECT_EQ(field_byte(wrestler_record, object::action), 2);

        // With the kind left at 0 the mark is not taken as a hurt: the wrestler stays in state 4
        // and the mark only selects pose 12 instead of 11.
        if (marked) field_byte(wrestler_record, object::flags) |= object_flag::hit;   // the pass's mark, kind 0
        frame();
        EXPECT_EQ(box_damage(), 1);
        EXPECT_EQ(field_byte(wrestler_record, object::flags) & object_flag::hittable, 0);
        expect_wrestler_pose(marked ? 12 : 11);
        clear_hit();
        // The recovery lasts 48 frames after the one that set the pose: 47 pass here still in
        // state 4, and the next one returns to walking.
        for (int n = 1; n < 48; ++n) frame();
        EXPECT_EQ(field_byte(wrestler_record, object::state), 4);
        frame();
        EXPECT_EQ(field_byte(wrestler_record, object::state), 1);
        EXPECT_EQ(field_byte(wrestler_record, object::flags) & object_flag::hittable, object_flag::hittable);
    }
}

// ---- Knock-down and defeat -------------------------------------------------

TEST_F(Wrestler, AboveTheBeatenHealthItLiesGetsUpAndWalks)
{
    place_object(player_slot(0), {{object::flags, 0x80}, {object::x, 300}, {object::y, 100}});
    place_object(enemy_slot(0), {{object::flags, 0x88}, {object::state, 0xFE}, {object::vitality, wrestler_beaten_health_1p + 1},
                                 {object::x, 200}, {object::y, 100}});
    frame();
    expect_wrestler_pose(13);
    // Landing set the step to 64, so 63 frames leave the wrestler lying and the 64th starts
    // getting up.
    for (int n = 1; n < 64; ++n) frame();
    EXPECT_EQ(field_byte(wrestler_record, object::action), 1);
    frame();
    expect_wrestler_pose(5);
    EXPECT_EQ(field_byte(wrestler_record, object::action), 2);
    frame();
    EXPECT_EQ(field_byte(wrestler_record, object::state), 0xFE);
    // No animation runs on the bench, so its end is flagged by hand; without it the wrestler stays
    // in the getting-up pose.
    field_byte(wrestler_record, object::animation_flags) = 1;
    frame();
    EXPECT_EQ(field_byte(wrestler_record, object::state), 1);
    EXPECT_EQ(field_word(wrestler_record, boss::target), player_1);
    EXPECT_EQ(field_byte(wrestler_record, object::flags) & 0x44, 0x40);
}

TEST_F(Wrestler, AtTheBeatenHealthTheFightEnds128FramesAfterLanding)
{
    // The attacker's shadow byte feeds the points byte: 0x35 gives 0x30 on landing, without the
    // low four bits, and 0xB1 once the fight is over.
    place_object(player_slot(0), {{object::flags, 0x80}, {object::shadow, 0x35}});
    place_object(child_slot(0), {{object::flags, 0x80}});
    place_object(enemy_slot(0), {{object::flags, 0xC8}, {object::state, 0xFE}, {object::vitality, wrestler_beaten_health_1p}});
    set_field_word(wrestler_record, object::attacker, player_1);
    set_field_word(wrestler_record, wrestler::lift, lift_record);
    ram_byte(ram::step_phase) = 3;
    frame();
    EXPECT_EQ(field_byte(wrestler_record, object::state), 0xFD);
    EXPECT_EQ(field_byte(wrestler_record, object::vitality), 0);
    EXPECT_EQ(field_byte(wrestler_record, object::flags), 0x84);
    // The lift rises at 1.0 a frame, the reverse of the 0xFF00 it comes down with.
    EXPECT_EQ(field_word(lift_record, object::z_speed), 0x0100);
    EXPECT_EQ(field_byte(wrestler_record, object::points), 0x30);
    expect_wrestler_pose(6);
    EXPECT_EQ(boss_fixture::queued_sounds(), std::vector<uint16_t>{0x9800});

    int frames = 0;
    // A cleared flags byte means the record is released. Blinking drops only bit 7 and leaves
    // 0x04, so a hidden frame does not end the loop; the cap of 300 ends it if the release fails
    // to come.
    while (field_byte(wrestler_record, object::flags) != 0 && frames < 300) {
        // The counter is read before the frame because frame() steps it after the update. In the
        // second half the wrestler shows on odd values and hides on even ones.
        uint8_t frame_low = ram_byte(ram::frame_counter_low);
        frame();
        ++frames;
        if (frames > 64 && frames < 128) {
            EXPECT_EQ(field_byte(wrestler_record, object::flags) & 0x80, (frame_low & 1) << 7) << frames;
        }
    }
    EXPECT_EQ(frames, 128);
    EXPECT_EQ(field_byte(lift_record, object::flags), 0);
    EXPECT_EQ(field_byte(wrestler_record, object::points), 0xB1);
    EXPECT_EQ(ram_byte(ram::step_phase), 4);
    EXPECT_EQ(ram_byte(ram::boss_beaten), 1);
    EXPECT_EQ(ram_byte(ram::step_sub_phase), 1);
    EXPECT_EQ(ram_byte(ram::step_argument), 0xFD);
    EXPECT_EQ(boss_fixture::queued_sounds(), (std::vector<uint16_t>{0x9800, 0x6700}));
}

// ---- The entrance ----------------------------------------------------------

TEST_F(Wrestler, TheEntranceWaitsForTheCameraThenComesDownOnItsLift)
{
    set_ram_word(ram::camera_y, 40);
    ram_byte(ram::camera_segment_kind) = 1;
    place_object(enemy_slot(0), {{object::flags, 4}});
    frame();
    EXPECT_EQ(field_byte(wrestler_record, boss::camera_wait), 1);
    EXPECT_EQ(field_byte(wrestler_record, object::flags), 4);
    EXPECT_EQ(field_byte(lift_record, object::flags), 0);

    // The entrance holds while the segment kind is 1, noting the wait in camera_wait, and starts
    // in the first frame that finds 0.
    ram_byte(ram::camera_segment_kind) = 0;
    frame();
    EXPECT_EQ(field_byte(wrestler_record, object::flags), 0x88);
    EXPECT_EQ(field_word(wrestler_record, object::x), 224);
    EXPECT_EQ(field_word(wrestler_record, object::y), 130);
    EXPECT_EQ(field_word(wrestler_record, object::z), 216);
    EXPECT_EQ(field_word(wrestler_record, object::z_speed), 0xFF00);
    EXPECT_EQ(field_byte(wrestler_record, object::vitality), 192);
    // The mark starts equal to the full vitality, so the loss of 12 that forces a quick attack is
    // counted from 192.
    EXPECT_EQ(field_byte(wrestler_record, boss::vitality_mark), 192);
    EXPECT_EQ(field_byte(wrestler_record, boss::camera_wait), 0);
    EXPECT_EQ(field_byte(wrestler_record, object::shadow), 1);
    EXPECT_EQ(ram_byte(ram::music_change_request), 1);
    EXPECT_EQ(field_word(wrestler_record, wrestler::lift), lift_record);
    EXPECT_EQ(field_byte(lift_record, object::flags), 0x80);
    EXPECT_EQ(field_byte(lift_record, object::animation_flags), 0x80);
    EXPECT_EQ(field_byte(lift_record, object::kind), 15);
    EXPECT_EQ(field_byte(lift_record, object::animation), 0x91);
    EXPECT_EQ(field_word(lift_record, object::y), 128);
    EXPECT_EQ(field_word(lift_record, object::z), 304);
    EXPECT_EQ(field_byte(wrestler_record, object::action), 1);

    // The lift comes down until its y + z is 304 below the camera.
    set_field_word(lift_record, object::z, 217);
    frame();
    EXPECT_EQ(field_byte(wrestler_record, object::action), 1);
    // The stopping height is camera y 40 + 304 = 344, less the lift's y 128: z 216. At 217 it
    // still descends; at 215 it has gone past and is set back to exactly 216 before both speeds
    // are cleared.
    set_field_word(lift_record, object::z, 215);
    frame();
    EXPECT_EQ(field_word(lift_record, object::z), 216);
    EXPECT_EQ(field_word(lift_record, object::z_speed), 0);
    EXPECT_EQ(field_word(wrestler_record, object::z_speed), 0);
    EXPECT_EQ(field_byte(wrestler_record, object::step), 32);
    EXPECT_EQ(field_byte(wrestler_record, object::action), 2);
}

TEST_F(Wrestler, WithoutAFreeChildRecordTheEntranceWritesNothingAndTriesAgain)
{
    // With every child slot taken the entrance has no lift to give. The RAM comparison proves it
    // backs out before its first write, so it can be called again without half an entrance left
    // behind.
    for (uint16_t n = 0; n < object_slots::child_count; ++n) place_object(child_slot(n), {{object::flags, 0x80}});
    place_object(enemy_slot(0), {{object::flags, 4}, {boss::camera_wait, 1}});
    std::vector<uint8_t> before = take_ram();
    wrestler_enter(wrestler_record);
    EXPECT_TRUE(ram_changes(before, take_ram()).empty());

    // Freeing slot 3 rather than slot 0 shows that the lift word holds the record the search
    // found, not a fixed address.
    field_byte(object_at_slot(child_slot(3)), object::flags) = 0;
    wrestler_enter(wrestler_record);
    EXPECT_EQ(field_word(wrestler_record, wrestler::lift), object_at_slot(child_slot(3)));
    EXPECT_EQ(field_byte(object_at_slot(child_slot(3)), object::kind), 15);
    EXPECT_EQ(field_byte(wrestler_record, object::action), 1);
}

}  // namespace
