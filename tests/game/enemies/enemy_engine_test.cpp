// The enemy engine: aiming, the attack places on a player, the weighted
// choices of approach moves and attacks, the zone search, retargeting,
// the boss's end, the screen band of the attacks, the floor moves and the
// facing poses.
#include <gtest/gtest.h>

#include <initializer_list>


#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/enemy_floor_moves.h"
#include "game/enemies/shared_enemy_steps.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "tests/game/enemies/enemy_fixture.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace enemy_fixture;

constexpr uint16_t behaviour = 0xF400;   // a stand-in EnemyBehaviour record
constexpr uint8_t idle_move = 4;         // the approach move that runs nothing
constexpr uint16_t places = enemy_target::attack_places;
constexpr uint16_t attackers = enemy_target::attackers;

struct EnemyEngine : testing::Test {
    void SetUp() override
    {
        reset_enemy_bench();
        // Every engagement idles; no zone.
        for (uint8_t row = 0; row < 4; ++row) place_behaviour_row(behaviour, row, {idle_move, idle_move, idle_move, idle_move, 0, 0, 0, 0});
        board_write(board_address::enemy_player_count, 1);
        board_write(board_address::attackers_allowed_per_player, 4);
    }

    static uint16_t player(uint16_t n, uint16_t x, uint16_t y, uint8_t facing = 0)
    {
        return place_object(player_slot(n), {{object::flags, 0xC0}, {object::x, x}, {object::y, y}, {object::facing, facing}});
    }

    // An approaching enemy of the stand-in behaviour, far from its next
    // retarget, with the timer given.
    static uint16_t approaching(uint16_t n, uint16_t target, uint16_t x, uint16_t y, uint8_t timer = 0)
    {
        return place_object(enemy_slot(n), {{object::flags, 0xC0}, {object::state, 2}, {object::class_, 1},
                                            {object::x, x}, {object::y, y}, {object::target, target},
                                            {object::behaviour, behaviour}, {enemy::retarget_counter, 100},
                                            {object::timer, timer}, {object::action, idle_move}});
    }
};

TEST_F(EnemyEngine, AimingGivesDistancesOctantAndBehindMark)
{
    struct Case {
        int dx, dy;
        uint8_t other_facing;
        uint16_t distance_x, distance_y;
        uint8_t heading, behind;
    };
    const Case cases[] = {
        {-50, 4, 0x40, 50, 4, 0x60, 0x00},     // B left of A and facing left: A is close behind it
        {-50, 4, 0x00, 50, 4, 0x60, 0x80},     // B faces A
        {30, -10, 0x00, 30, 10, 0xE0, 0x80},   // +x leaning -y; 8 or more in y is not close
        {20, -5, 0x00, 20, 5, 0xE0, 0x00},     // B right of A and facing right: close behind
        {10, -30, 0x00, 10, 30, 0xC0, 0x80},   // -y leaning +x: too far in y to be behind
        {-64, 0, 0x40, 64, 0, 0x60, 0x80},     // 0x40 in x is not close
        {-10, 20, 0x40, 10, 20, 0x40, 0x80},   // +y leaning -x
        {10, 10, 0x00, 10, 10, 0x00, 0x80},    // equal: still mostly +x
        {10, 11, 0x00, 10, 11, 0x20, 0x80},
        {-10, -10, 0x40, 10, 10, 0x80, 0x80},
        {0, -20, 0x00, 0, 20, 0xC0, 0x80},
    };
    for (const Case& c : cases) {
        uint16_t a = place_object(enemy_slot(0), {{object::x, 200}, {object::y, 100}});
        uint16_t b = player(0, static_cast<uint16_t>(200 + c.dx), static_cast<uint16_t>(100 + c.dy), c.other_facing);
        EXPECT_EQ(aim_at_object(a, b), c.heading) << c.dx << "," << c.dy;
        EXPECT_EQ(field_word(a, enemy::distance_x), c.distance_x);
        EXPECT_EQ(field_word(a, enemy::distance_y), c.distance_y);
        EXPECT_EQ(field_byte(a, object::heading), c.heading) << c.dx << "," << c.dy;
        EXPECT_EQ(field_byte(a, enemy::behind_mark), c.behind) << c.dx << "," << c.dy;
    }
}

TEST_F(EnemyEngine, TwoPlacesOnAPlayerThenTheThirdWaits)
{
    uint16_t target = player(0, 200, 100);
    // Three enemies to the right of the player (heading 0x60), all within 0x40.
    uint16_t first = approaching(0, target, 0x30 + 200, 100);
    uint16_t second = approaching(1, target, 0x38 + 200, 102);
    uint16_t third = approaching(2, target, 0x20 + 200, 98);
    for (uint16_t enemy : {first, second, third}) run_enemy_approach(enemy);
    EXPECT_EQ(field_byte(target, places), 0xC0);
    EXPECT_EQ(field_byte(first, enemy::engagement), 1);
    EXPECT_EQ(field_byte(first, enemy::place_side) & 0x80, 0);      // the place of bit 7
    EXPECT_EQ(field_byte(second, enemy::engagement), 1);
    EXPECT_EQ(field_byte(second, enemy::place_side) & 0x80, 0x80);  // the place of bit 6
    EXPECT_EQ(field_byte(third, enemy::engagement), 2);

    // A place set free: the waiting one is free again at once.
    field_byte(target, places) = 0x80;
    run_enemy_approach(third);
    EXPECT_EQ(field_byte(third, enemy::engagement), 0);

    // Outside 0x40 in y there is no place.
    uint16_t far = approaching(3, target, 0x10 + 200, 100 + 0x40);
    field_byte(target, places) = 0;
    run_enemy_approach(far);
    EXPECT_EQ(field_byte(far, enemy::engagement), 0);
    EXPECT_EQ(field_byte(target, places), 0);
}

TEST_F(EnemyEngine, AHeadingOf0x40PrefersTheSecondPlace)
{
    uint16_t target = player(0, 200, 100);
    uint16_t enemy = approaching(0, target, 210, 80);   // dx -10, dy +20: heading 0x40
    run_enemy_approach(enemy);
    EXPECT_EQ(field_byte(enemy, object::heading), 0x40);
    EXPECT_EQ(field_byte(target, places), 0x40);
    EXPECT_EQ(field_byte(enemy, enemy::place_side) & 0x80, 0x80);

    // Heading 0x20 (the target lies right): also the second place, and the
    // first one when the second is taken.
    uint16_t other = approaching(1, target, 190, 80);
    run_enemy_approach(other);
    EXPECT_EQ(field_byte(other, object::heading), 0x20);
    EXPECT_EQ(field_byte(target, places), 0xC0);
    EXPECT_EQ(field_byte(other, enemy::place_side) & 0x80, 0);
}

TEST_F(EnemyEngine, AHeldPlaceIsGivenBackFrom0x50Away)
{
    struct Case {
        uint16_t dx, dy;
        uint8_t engagement, places_left;
    };
    const Case cases[] = {{0x50, 0, 0, 0x00}, {0x4F, 0, 1, 0x80}, {0x10, 0x50, 0, 0x00}, {0x10, 0x4F, 1, 0x80}};
    for (const Case& c : cases) {
        uint16_t target = player(0, 200, 100);
        field_byte(target, places) = 0x80;
        uint16_t enemy = approaching(0, target, static_cast<uint16_t>(200 + c.dx), static_cast<uint16_t>(100 + c.dy), 5);
        set_object_fields(enemy, {{enemy::engagement, 1}});
        run_enemy_approach(enemy);
        EXPECT_EQ(field_byte(enemy, enemy::engagement), c.engagement) << c.dx << "," << c.dy;
        EXPECT_EQ(field_byte(target, places), c.places_left) << c.dx << "," << c.dy;
    }

    // A target that goes down: the place is given back, engagement 3 until
    // something clears it.
    uint16_t target = player(0, 200, 100);
    set_object_fields(target, {{object::state, 0x81}, {places, 0x80}});
    uint16_t enemy = approaching(0, target, 0x20 + 200, 100, 5);
    set_object_fields(enemy, {{enemy::engagement, 1}});
    run_enemy_approach(enemy);
    EXPECT_EQ(field_byte(enemy, enemy::engagement), 3);
    EXPECT_EQ(field_byte(target, places), 0);
    field_byte(target, object::state) = 0;
    run_enemy_approach(enemy);
    EXPECT_EQ(field_byte(enemy, enemy::engagement), 3);
}

TEST_F(EnemyEngine, TheRandomByteMovesTheAccumulatorOn)
{
    set_random(0x20, 0x10);
    EXPECT_EQ(next_rotation_value(0), 0x30);
    EXPECT_EQ(next_rotation_value(0), 0x50);
    EXPECT_EQ(board_read(board_address::rotation_value), 0x50);
    set_random(0xF0, 0x20);
    EXPECT_EQ(next_rotation_value(0), 0x10);   // a byte: wraps
}

TEST_F(EnemyEngine, ApproachMovesAreChosenByWeight)
{
    struct Case {
        uint8_t weights[3];   // of moves 1, 2, 3
        uint8_t random;       // the byte drawn
        uint8_t move;
    };
    // The draw is tested against move 3's weight first, then 2, then 1,
    // losing each weight it passes.
    const Case cases[] = {
        {{0x20, 0x20, 0x20}, 0x30, 20 + 2},
        {{0x20, 0x20, 0x20}, 0x1F, 20 + 3},
        {{0x20, 0x20, 0x20}, 0x5F, 20 + 1},
        {{0x20, 0x20, 0x20}, 0x60, 20 + 0},   // the weights sum below the byte: move 0
        {{0x00, 0x00, 0xFF}, 0xFE, 20 + 3},
        {{0x00, 0x00, 0x00}, 0x00, 20 + 0},
    };
    uint16_t target = player(0, 200, 100);
    for (const Case& c : cases) {
        place_behaviour_row(behaviour, 0, {20, 21, 22, 23, 0xFF, c.weights[0], c.weights[1], c.weights[2]});
        uint16_t enemy = approaching(0, target, 400, 200);
        set_random(c.random, 0);
        run_enemy_approach(enemy);
        EXPECT_EQ(field_byte(enemy, object::action), c.move) << int(c.random);
        EXPECT_EQ(field_byte(enemy, object::step), 0);
    }
    // The row of the engagement: engagement 2 reads the third row.
    place_behaviour_row(behaviour, 2, {30, 31, 32, 33, 0, 0, 0, 0});
    field_byte(target, places) = 0xC0;
    uint16_t enemy = approaching(0, target, 400, 200);
    set_object_fields(enemy, {{enemy::engagement, 2}});
    run_enemy_approach(enemy);
    EXPECT_EQ(field_byte(enemy, object::action), 30);
}

TEST_F(EnemyEngine, ABehaviourWordBelowTheDataReadsTheBoard)
{
    // A behaviour word of 0: the row is what the board shows at 0x0000 (the
    // tile chip's RAM while palette RAM is off the bus); nothing stops.
    for (uint16_t i = 0; i < 8; ++i) board_write(i, std::initializer_list<uint8_t>{20, 21, 22, 23, 0, 0, 0x80, 0}.begin()[i]);
    uint16_t target = player(0, 200, 100);
    uint16_t enemy = approaching(0, target, 400, 200);
    set_object_fields(enemy, {{object::behaviour, 0}});
    set_random(0x10, 0);
    EXPECT_EQ(exit_code_of([enemy] { run_enemy_approach(enemy); }), -1);
    EXPECT_EQ(field_byte(enemy, object::action), 22);
}

TEST_F(EnemyEngine, TheZoneSearch)
{
    // Zone 0: |dy| up to 0x30, |dx| 0x20-0x40, chance 0x11; zone 1: |dy|
    // up to 0x10, |dx| 0x00-0x1F, chance 0x22; zone 2: |dy| up to 0x40,
    // |dx| 0x00-0xFF.
    place_zone(behaviour, 0, {0x30, 0x20, 0x40, 0x11, 0, 0, 0, 0, 0, 0, 0, 0});
    place_zone(behaviour, 1, {0x10, 0x00, 0x1F, 0x22, 0, 0, 0, 0, 0, 0, 0, 0});
    place_zone(behaviour, 2, {0x40, 0x00, 0xFF, 0x33, 0, 0, 0, 0, 0, 0, 0, 0});
    place_zone(behaviour, 3, {0xFF, 0x00, 0xFF, 0x44, 0, 0, 0, 0, 0, 0, 0, 0});
    struct Case {
        uint16_t dx, dy;
        uint8_t found;
        uint16_t zone;
        uint8_t chance;
    };
    const Case cases[] = {
        {0x20, 0x30, 1, 0, 0x11},       // both bounds inclusive
        {0x40, 0x00, 1, 0, 0x11},
        {0x1F, 0x10, 1, 1, 0x22},
        {0x41, 0x10, 1, 2, 0x33},        // past zones 0 and 1 (|dx|) to zone 2
        {0x41, 0x11, 0, 1, 0},           // zone 1's |dy| bound is below: the scan ends there
        {0x10, 0x31, 0, 0, 0},           // the first zone's bound ends it, though zone 3 would hold
        {0x10, 0x100, 0, 0, 0},          // 256 or more: no zone at all
        {0x100, 0x00, 0, 0, 0},
    };
    for (const Case& c : cases) {
        uint16_t enemy = place_object(enemy_slot(0), {});
        set_distances(enemy, c.dx, c.dy);
        RoutineResult zone = enemy_find_zone(enemy, behaviour + 40);
        EXPECT_EQ(zone.flag, c.found) << c.dx << "," << c.dy;
        if (c.found) {
            EXPECT_EQ(zone.second, behaviour + 40 + 12 * c.zone);
            EXPECT_EQ(zone.value, c.chance);
        }
    }
}

TEST_F(EnemyEngine, AttacksAreChosenInsideAZoneByChanceAndWeight)
{
    // One zone: |dy| up to 0x20, |dx| 0x10-0x60, chance 0x40; actions 0x72,
    // 0x73, 0x74, 0x77 weighted 0x20 each. The first draw r1 = accumulator
    // + random is tested against the chance, the second r2 = r1 + random
    // against the weights of actions 3, 2, 1, 0, losing each weight it
    // passes.
    place_zone(behaviour, 0, {0x20, 0x10, 0x60, 0x40, 0x72, 0x73, 0x74, 0x77, 0x20, 0x20, 0x20, 0x20});
    struct Case {
        uint8_t random, accumulator;
        uint8_t action;   // 0: no attack
    };
    const Case cases[] = {
        {0x08, 0x00, 0x77},   // r1 0x08, r2 0x10
        {0x10, 0x00, 0x74},   // r1 0x10, r2 0x20
        {0x20, 0x1F, 0x73},   // r1 0x3F, r2 0x5F
        {0x28, 0x10, 0x72},   // r1 0x38, r2 0x60
        {0x40, 0x00, 0},      // r1 0x40: not below the chance
        {0x48, 0xF0, 0},      // r1 0x38, r2 0x80: the weights sum to less; no attack
    };
    uint16_t target = player(0, 200, 100);
    for (const Case& c : cases) {
        uint16_t enemy = approaching(0, target, 200 + 0x50, 110, 5);
        set_object_fields(enemy, {{object::x_speed, 0x100}, {object::y_speed, 0x80}, {object::z_speed, 0}});
        set_random(c.random, c.accumulator);
        run_enemy_approach(enemy);
        if (c.action) {
            EXPECT_EQ(field_byte(enemy, object::state), 3) << int(c.random);
            EXPECT_EQ(field_byte(enemy, object::action), c.action) << int(c.random);
            EXPECT_EQ(field_byte(enemy, object::step), 0);
            EXPECT_EQ(field_word(enemy, object::x_speed), 0);
            EXPECT_EQ(field_word(enemy, object::y_speed), 0);
        } else {
            EXPECT_EQ(field_byte(enemy, object::state), 2) << int(c.random);
            EXPECT_EQ(field_byte(enemy, object::action), idle_move);
            EXPECT_EQ(field_word(enemy, object::x_speed), 0x100);
        }
    }

    // No attack test while the timer is 0, outside the band 80-367, on a
    // target that is down, more than 0x20 apart in ground, or off the ground.
    struct Blocked {
        uint16_t x;
        uint8_t timer;
        uint8_t target_state;
        uint16_t target_ground, z;
        uint8_t attacks;
    };
    const Blocked blocked[] = {
        {367, 5, 0, 0, 0, 1},     {368, 5, 0, 0, 0, 0},     {80, 5, 0, 0, 0, 1},  {79, 5, 0, 0, 0, 0},
        {300, 0, 0, 0, 0, 0},     {300, 5, 0x80, 0, 0, 0},  {300, 5, 0, 0x20, 0, 1},
        {300, 5, 0, 0x21, 0, 0},  {300, 5, 0, 0, 4, 0},
    };
    for (const Blocked& c : blocked) {
        uint16_t target2 = place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, static_cast<uint16_t>(c.x - 0x50)},
                                                         {object::y, 100}, {object::state, c.target_state},
                                                         {object::ground, c.target_ground}});
        uint16_t enemy = approaching(0, target2, c.x, 110, c.timer);
        set_object_fields(enemy, {{object::z, c.z}, {object::z_speed, 0x0800}});
        set_random(0x08, 0x00);
        run_enemy_approach(enemy);
        EXPECT_EQ(field_byte(enemy, object::state) == 3, c.attacks == 1) << c.x << " " << int(c.timer);
    }
}

TEST_F(EnemyEngine, RetargetingEvery16Frames)
{
    board_write(board_address::enemy_player_count, 3);
    board_write(board_address::attackers_allowed_per_player, 2);
    uint16_t nearest = player(0, 210, 100);
    uint16_t least = player(1, 400, 100);
    uint16_t old = player(2, 600, 100);
    set_object_fields(nearest, {{attackers, 2}});
    set_object_fields(least, {{attackers, 1}});
    set_object_fields(old, {{attackers, 3}, {places, 0x80}});
    uint16_t enemy = approaching(0, old, 250, 100, 5);
    set_object_fields(enemy, {{enemy::retarget_counter, 1}, {enemy::engagement, 1}});
    run_enemy_approach(enemy);
    // The nearest has the 2 it allows: the least attacked player instead.
    EXPECT_EQ(field_word(enemy, object::target), least);
    EXPECT_EQ(field_byte(least, attackers), 2);
    EXPECT_EQ(field_byte(nearest, attackers), 2);
    EXPECT_EQ(field_byte(old, attackers), 2);           // one taken off the old target
    EXPECT_EQ(field_byte(old, places), 0);              // its place given back
    EXPECT_EQ(field_byte(enemy, enemy::retarget_counter), 16);
    EXPECT_EQ(board_read_word(board_address::nearest_player), nearest);
    EXPECT_EQ(board_read_word(board_address::least_attacked_player), least);
    // The distances stay those toward the old target for this frame.
    EXPECT_EQ(field_word(enemy, enemy::distance_x), 350);

    // Below the allowed count the nearest is taken; the first retarget takes
    // one off the old target even though it never counted this enemy, never
    // below 0.
    set_object_fields(nearest, {{attackers, 1}});
    set_object_fields(least, {{attackers, 0}});
    uint16_t fresh = approaching(1, least, 250, 100, 5);
    set_object_fields(fresh, {{enemy::retarget_counter, 1}});
    run_enemy_approach(fresh);
    EXPECT_EQ(field_word(fresh, object::target), nearest);
    EXPECT_EQ(field_byte(nearest, attackers), 2);
    EXPECT_EQ(field_byte(least, attackers), 0);

    // With no players the target is what nearest_player holds.
    board_write(board_address::enemy_player_count, 0);
    board_write_word(board_address::nearest_player, old);
    EXPECT_EQ(target_nearest_player(fresh), old);
    EXPECT_EQ(field_word(fresh, object::target), old);
}

TEST_F(EnemyEngine, TheNearestPlayerIsTheFirstOfTheNearest)
{
    board_write(board_address::enemy_player_count, 4);
    uint16_t enemy = place_object(enemy_slot(0), {{object::x, 100}, {object::y, 100}});
    player(0, 130, 110);                                              // 40
    uint16_t second = player(1, 80, 80);                              // 40, not nearer
    uint16_t third = player(2, 90, 125);                              // 35
    place_object(player_slot(3), {{object::x, 100}, {object::y, 100}});   // not in play
    set_object_fields(second, {{object::state, 0x80}});
    EXPECT_EQ(target_nearest_player(enemy), third);
    EXPECT_EQ(field_word(enemy, object::target), third);
    set_object_fields(third, {{object::x, 80}, {object::y, 120}});   // 40 too: the first of them
    EXPECT_EQ(target_nearest_player(enemy), player_object(0));
}

TEST_F(EnemyEngine, TheBossBeatenFreesOnlyApproachingEnemies)
{
    uint16_t target = player(0, 200, 100);
    ram_byte(ram::boss_beaten) = 1;
    set_object_fields(target, {{attackers, 1}, {places, 0x80}});
    uint16_t approach = approaching(0, target, 240, 100, 5);
    set_object_fields(approach, {{enemy::engagement, 1}});
    uint16_t acting = approaching(1, target, 260, 100, 5);
    set_object_fields(acting, {{object::state, 3}, {object::action, 0x76}});
    run_generic_enemy(approach, 2);
    run_generic_enemy(acting, 3);
    EXPECT_EQ(field_byte(approach, object::flags), 0);
    EXPECT_EQ(field_byte(acting, object::flags), 0xC0);
    // Freed without release_target: the place and the count stay.
    EXPECT_EQ(field_byte(target, attackers), 1);
    EXPECT_EQ(field_byte(target, places), 0x80);
}

TEST_F(EnemyEngine, TheGenericEnemySetsItselfUp)
{
    board_write(board_address::enemy_player_count, 1);
    uint16_t target = player(0, 100, 100);
    for (uint8_t variant : {0, 3}) {
        uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 4}, {object::x, 300}, {object::y, 100},
                                                     {object::variant, variant}});
        run_generic_enemy(enemy, 0);
        EXPECT_EQ(field_byte(enemy, object::flags), 0xC0);
        EXPECT_EQ(field_byte(enemy, object::kind), 3);
        EXPECT_EQ(field_byte(enemy, object::facing) & 0x40, 0x40);
        EXPECT_EQ(field_byte(enemy, object::class_), 1);
        EXPECT_EQ(field_word(enemy, object::target), target);
        EXPECT_EQ(field_word(enemy, enemy::distance_x), 200);
        EXPECT_EQ(field_word(enemy, object::behaviour), 0xF144);
        EXPECT_EQ(field_byte(enemy, enemy::retarget_counter), 16);
        EXPECT_EQ(field_byte(enemy, object::vitality), variant ? 1 : setup_vitality);
        EXPECT_EQ(field_byte(enemy, enemy::engagement), 0);
        EXPECT_EQ(field_byte(enemy, object::state), 2);
    }

    // Getting up: any enemy becomes a generic one lying down, its place
    // given back.
    set_object_fields(target, {{places, 0x40}});
    uint16_t enemy = place_object(enemy_slot(1), {{object::flags, 0x80}, {object::type, 0x15}, {object::state, 0x81},
                                                 {object::target, target}, {enemy::engagement, 1},
                                                 {enemy::place_side, 0x80}, {object::class_, 5}});
    enemy_start_get_up(enemy);
    EXPECT_EQ(field_byte(target, places), 0);
    EXPECT_EQ(field_byte(enemy, object::type), 0);
    EXPECT_EQ(field_byte(enemy, object::class_), 1);
    EXPECT_EQ(field_byte(enemy, enemy::engagement), 0);
    EXPECT_EQ(field_byte(enemy, object::state), 4);
    EXPECT_EQ(field_byte(enemy, object::action), 4);
    EXPECT_EQ(field_byte(enemy, object::step), 0);
    EXPECT_EQ(field_byte(enemy, object::timer), 24);
    EXPECT_EQ(field_byte(enemy, object::animation), 0x8D);
    EXPECT_EQ(field_word(enemy, object::behaviour), 0xF144);
}

// A climb of two cells from the ground: the z speed climb_speeds[2] x 16 =
// 0x120, then 0xC0, 0x60, 0, and the landing in the fifth frame; four
// frames later the approach again.
TEST_F(EnemyEngine, AFloorMoveClimbsLandsWaitsAndResumes)
{
    struct Case {
        uint8_t move;
        uint8_t class_byte;
        uint8_t pose;          // during the move
        uint16_t x_drift, y_drift;
    };
    const Case cases[] = {
        {0, 1, 0x84, 0x0000, 0xFFC0}, {1, 1, 0x85, 0x0000, 0x0040}, {2, 1, 0x84, 0xFF80, 0x0000},
        {3, 1, 0x84, 0x0080, 0x0000}, {0, 0, 0x23, 0x0000, 0xFFC0},
    };
    for (const Case& c : cases) {
        uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::state, 5}, {object::action, c.move},
                                                     {object::class_, c.class_byte}, {object::animation, 0x23},
                                                     {object::x, 300}, {object::y, 100}, {object::height_ahead, 2},
                                                     {object::x_speed, 0x100}, {object::y_speed, 0x100}});
        int landed_at = 0;
        for (int frame = 1; frame <= 9; ++frame) {
            run_enemy_floor_move(enemy);
            if (frame == 1) {
                EXPECT_EQ(field_word(enemy, object::z_speed), 0x120);
                EXPECT_EQ(field_word(enemy, c.move < 2 ? object::x_speed : object::y_speed), 0);
            }
            if (frame == 2) {
                EXPECT_EQ(field_word(enemy, object::x_speed), c.move < 2 ? 0 : c.x_drift);
                EXPECT_EQ(field_word(enemy, object::y_speed), c.move < 2 ? c.y_drift : 0);
            }
            if (!landed_at && field_byte(enemy, object::step) == 2) landed_at = frame;
            if (frame < 9) {
                EXPECT_EQ(field_byte(enemy, object::state), 5) << frame;
                EXPECT_EQ(field_byte(enemy, object::flags) & 0xC0, 0x80) << frame;
                EXPECT_EQ(field_byte(enemy, object::animation), c.pose);
            }
            move_by_speeds(enemy);
        }
        EXPECT_EQ(landed_at, 5);
        EXPECT_EQ(field_byte(enemy, object::state), 2);
        EXPECT_EQ(field_byte(enemy, object::flags), 0xC0);
        EXPECT_EQ(field_byte(enemy, object::timer), 0);
        EXPECT_EQ(field_word(enemy, object::z), 0);
    }

    // A jump: z speed 0x600, the x speed kept; bit 6 runs nothing; a move
    // number past the programs runs the table's entry as a step.
    uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::state, 5}, {object::action, 7},
                                                 {object::class_, 1}, {object::x, 300}, {object::y, 100},
                                                 {object::x_speed, 0x100}});
    run_enemy_floor_move(enemy);
    EXPECT_EQ(field_word(enemy, object::z_speed), 0x600);
    EXPECT_EQ(field_word(enemy, object::x_speed), 0x100);
    EXPECT_EQ(field_byte(enemy, object::animation), 0x84);
    set_object_fields(enemy, {{object::action, 0x45}, {object::step, 0}, {object::z_speed, 0}});
    run_enemy_floor_move(enemy);
    EXPECT_EQ(field_byte(enemy, object::step), 0);
    EXPECT_EQ(field_word(enemy, object::z_speed), 0);
    set_object_fields(enemy, {{object::action, 34}, {object::timer, 9}});   // T[34] counts the timer down
    run_enemy_floor_move(enemy);
    EXPECT_EQ(field_byte(enemy, object::timer), 8);
}

TEST_F(EnemyEngine, WalkPosesFollowTheHeading)
{
    struct Case {
        uint8_t heading;
        uint16_t distance_y;
        uint8_t quadrant_before, animation_before;
        uint8_t animation, quadrant, facing;
    };
    const Case cases[] = {
        {0x60, 15, 0x00, 0x02, 1, 0x40, 0x40},    // near in y: standing pose
        {0x60, 16, 0x00, 0x02, 3, 0x40, 0x40},    // a new quadrant: side pose
        {0x20, 16, 0x00, 0x07, 0x07, 0x00, 0x00}, // the same quadrant: kept
        {0x20, 16, 0x00, 0x01, 3, 0x00, 0x00},    // the same quadrant from standing: side pose
        {0xA0, 40, 0x80, 0x01, 2, 0x80, 0x40},
        {0xE0, 40, 0x00, 0x05, 2, 0xC0, 0x00},
    };
    for (const Case& c : cases) {
        uint16_t enemy = place_object(enemy_slot(0), {{object::heading, c.heading}, {enemy::turn_quadrant, c.quadrant_before},
                                                     {object::animation, c.animation_before}});
        set_distances(enemy, 0, c.distance_y);
        enemy_turn_pose(enemy);
        EXPECT_EQ(field_byte(enemy, object::animation), c.animation) << int(c.heading);
        EXPECT_EQ(field_byte(enemy, enemy::turn_quadrant), c.quadrant) << int(c.heading);
        EXPECT_EQ(field_byte(enemy, object::facing), c.facing) << int(c.heading);
    }
    uint16_t enemy = place_object(enemy_slot(0), {{object::heading, 0x80}});
    set_distances(enemy, 0, 40);
    enemy_turn(enemy);
    EXPECT_EQ(field_byte(enemy, enemy::wanted_heading), 0x80);
    enemy_face_side_marked(enemy);
    EXPECT_EQ(field_byte(enemy, object::animation), 0x82);
}

TEST_F(EnemyEngine, SharedSteps)
{
    // A wait from timer 0 lasts 256 frames.
    uint16_t enemy = place_object(enemy_slot(0), {{object::state, 6}, {object::timer, 0}});
    for (int frame = 1; frame < 256; ++frame) wait_timer_then_next_state(enemy);
    EXPECT_EQ(field_byte(enemy, object::state), 6);
    wait_timer_then_next_state(enemy);
    EXPECT_EQ(field_byte(enemy, object::state), 7);

    struct Case {
        uint8_t heading;
        uint16_t x_speed;
        uint8_t facing;
    };
    const Case cases[] = {{0x3F, 0xFF00, 0x00}, {0x40, 0x0100, 0x40}, {0xBF, 0x0100, 0x40}, {0xC0, 0xFF00, 0x00}};
    for (const Case& c : cases) {
        uint16_t goon = place_object(enemy_slot(1), {{object::heading, c.heading}, {object::step, 2}});
        fat_goon_strike_walk_start(goon);
        EXPECT_EQ(field_word(goon, object::x_speed), c.x_speed) << int(c.heading);
        EXPECT_EQ(field_byte(goon, object::facing), c.facing);
        EXPECT_EQ(field_byte(goon, object::animation), 0x86);
        EXPECT_EQ(field_byte(goon, object::timer), 32);
        EXPECT_EQ(field_byte(goon, object::step), 3);
    }

    // The attack wait acts when the timer was 1; freeing waits for the end mark.
    uint16_t waiting = place_object(enemy_slot(2), {{object::timer, 2}, {object::heading, 0x80}});
    enemy_attack_wait(waiting);
    EXPECT_EQ(field_byte(waiting, object::step), 0);
    enemy_attack_wait(waiting);
    EXPECT_EQ(field_byte(waiting, object::step), 1);
    EXPECT_EQ(field_byte(waiting, object::animation), 0xA4);
    EXPECT_EQ(field_byte(waiting, object::facing), 0x40);
    set_object_fields(waiting, {{object::flags, 0xC0}, {object::animation_flags, 0x02}});
    free_object_when_animation_ended(waiting);
    EXPECT_EQ(field_byte(waiting, object::flags), 0xC0);
    set_object_fields(waiting, {{object::animation_flags, 0x03}});
    free_object_when_animation_ended(waiting);
    EXPECT_EQ(field_byte(waiting, object::flags), 0);

    // Following a target ends at once when it is held or down.
    uint16_t target = player(0, 100, 100);
    struct Follow {
        uint8_t state, held;
        bool follows;
    };
    const Follow follows_cases[] = {{0x00, 0x00, true}, {0x00, 0x05, false}, {0x80, 0x00, false}};
    for (const Follow& f : follows_cases) {
        bool follows = f.follows;
        set_object_fields(target, {{object::state, f.state}, {0x3D, f.held}});
        uint16_t follower = place_object(enemy_slot(3), {{object::state, 3}, {object::target, target}, {object::x, 200},
                                                        {object::y, 100}, {object::heading, 0x60}, {object::class_, 1},
                                                        {object::timer, 9}});
        enemy_follow_target_step(follower);
        EXPECT_EQ(field_byte(follower, object::state), follows ? 3 : 2);
        EXPECT_EQ(field_byte(follower, object::timer), follows ? 64 : 0);
        if (follows) {
            EXPECT_EQ(field_byte(follower, object::step), 1);
            EXPECT_EQ(field_word(follower, object::x_speed), static_cast<uint16_t>(-64 * 0x30 / 16));   // angle 0x80
            EXPECT_EQ(field_byte(follower, object::animation), 0x83);
        }
    }
}

}  // namespace
