// Shared object routines: facing and blinking, the nearest player, being
// taken by a grab or throw and the reaction it gives, holding, attack
// places, hitting enemies with a prop, the off-screen test, the reaction
// class and hurt step dispatch, clearing the child records and reserving
// sprite slots.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "runtime/board/board.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

// Both offsets bear the names they have in other objects. In a player's record the first is the
// number of attackers and the second a set of bits for taken places, while enemies keep the floor
// cell under them at that second offset.
constexpr uint16_t attackers = object::height_ahead;   // the players' +0x45
constexpr uint16_t places = object::cell_under;        // the players' +0x46

// Starts each test with all records free. No object lists are placed, since these routines are
// handed their records directly.
struct ObjectRoutines : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
    }
};

TEST_F(ObjectRoutines, FacingAndBlinking)
{
    struct Case {
        uint16_t x_speed;
        uint8_t heading;
        uint8_t facing;
        uint8_t by_speed;
        uint8_t by_heading;
    };
    // Only bit 6 of the facing changes. A speed of 0 keeps the old side, and a negative one, down
    // to 0x8000, sets the bit. By heading, 0x40 to 0xBF faces left and the rest right: 0xBF gives
    // 0x45 and 0xC0 gives 0x05.
    const Case cases[] = {
        {0x0100, 0x3F, 0x4F, 0x0F, 0x0F},
        {0xFF00, 0x40, 0x05, 0x45, 0x45},
        {0x0000, 0xBF, 0x45, 0x45, 0x45},
        {0x0000, 0xC0, 0x45, 0x45, 0x05},
        {0x8000, 0x00, 0x00, 0x40, 0x00},
    };
    uint16_t object = object_at_slot(enemy_slot(0));
    for (const Case& c : cases) {
        set_object_fields(object, {{object::x_speed, c.x_speed}, {object::heading, c.heading}, {object::facing, c.facing}});
        face_by_x_speed(object);
        EXPECT_EQ(field_byte(object, object::facing), c.by_speed) << c.x_speed;
        // The first routine has already changed the byte, so it is put back before the second is
        // tried on the same case.
        field_byte(object, object::facing) = c.facing;
        face_by_heading(object);
        EXPECT_EQ(field_byte(object, object::facing), c.by_heading) << int(c.heading);
    }
    field_byte(object, object::flags) = 0xC0;
    // Bits 7 and 2 flip together while bit 6 stays: 0xC0 becomes 0x44, and a second call restores
    // it.
    toggle_object_blink(object);
    EXPECT_EQ(field_byte(object, object::flags), 0x44);
    toggle_object_blink(object);
    EXPECT_EQ(field_byte(object, object::flags), 0xC0);
}

TEST_F(ObjectRoutines, TheNearestPlayer)
{
    board_write(board_address::enemy_player_count, 3);
    board_write_word(board_address::nearest_player, 0x4C80);
    // Distance is the x gap plus the y gap, not a straight line: 256 + 32 = 0x0120 for player 0.
    // Player 1 stands on the very spot, at distance 0, and is passed over only because its flags
    // are 0.
    uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::x, 100}, {object::y, 100}});
    place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, 356}, {object::y, 132}});    // 0x0120
    place_object(player_slot(1), {{object::flags, 0}, {object::x, 100}, {object::y, 100}});      // not in play
    place_object(player_slot(2), {{object::flags, 0xC0}, {object::x, 52}, {object::y, 132}});     // 0x0050
    place_object(player_slot(3), {{object::flags, 0xC0}, {object::x, 612}, {object::y, 49}});     // 0x0233
    RoutineResult nearest = find_nearest_player(enemy);
    EXPECT_EQ(nearest.value, 0x4BC0);
    // This is not the distance of the winner, 0x0050. The results here fit a word with the high
    // byte of the smallest distance and the low byte of the last one measured, 0x0233 of player 3.
    // The flag is what tells near from far.
    EXPECT_EQ(nearest.second, 0x0033);
    EXPECT_EQ(nearest.flag, 1);
    EXPECT_EQ(board_read_word(board_address::nearest_player), 0x4BC0);

    // Equal distances keep the lower slot.
    set_object_fields(player_object(3), {{object::x, 36}});                     // 64 + 51 = 0x0073
    // Player 0 now ties with player 2 at 0x0050 and wins, because a later player has to be
    // strictly nearer to replace it.
    set_object_fields(player_object(0), {{object::x, 148}, {object::y, 132}});  // 48 + 32 = 0x0050, as player 2
    nearest = find_nearest_player(enemy);
    EXPECT_EQ(nearest.value, 0x4A40);
    EXPECT_EQ(nearest.second, 0x0073);

    // No player qualifies: nearest_player keeps its word, not found.
    for (uint16_t player = 0; player < 4; ++player) field_byte(player_object(player), object::state) = 0x80;
    // State 0x80 rules out all four players even though three of them have their flags set. The
    // word returned is then the starting distance 0x7FFF.
    nearest = find_nearest_player(enemy);
    EXPECT_EQ(nearest.value, 0x4A40);
    EXPECT_EQ(nearest.second, 0x7FFF);
    EXPECT_EQ(nearest.flag, 0);

    // A far player is found but not near enough.
    place_object(player_slot(1), {{object::flags, 0xC0}, {object::x, 0x7F80}, {object::y, 100}});
    // Placing player 1 afresh also dropped its state 0x80, so it is the only one that qualifies:
    // 0x7F80 - 100 = 0x7F1C. It is stored as nearest although the flag is 0.
    nearest = find_nearest_player(enemy);
    EXPECT_EQ(nearest.value, 0x4B00);
    EXPECT_EQ(nearest.second, 0x7F1C);
    EXPECT_EQ(nearest.flag, 0);

    // A player count of 0 ends the search before any record is looked at. Player 1 would still
    // qualify, yet nearest_player keeps 0x1234.
    board_write(board_address::enemy_player_count, 0);
    board_write_word(board_address::nearest_player, 0x1234);
    nearest = find_nearest_player(enemy);
    EXPECT_EQ(nearest.value, 0x1234);
    EXPECT_EQ(nearest.second, 0x7FFF);
    EXPECT_EQ(nearest.flag, 0);
}

// An enemy hit by player 1 (x speed negative: the knock side is the
// enemy's facing) with the given hit kind.
struct Grab : ObjectRoutines {
    uint16_t player = 0;
    uint16_t enemy = 0;
    // The player is placed once for each test and not by hit(), so changes to its behaviour word
    // carry over from one hit to the next.
    void SetUp() override
    {
        ObjectRoutines::SetUp();
        player = place_object(player_slot(1), {{object::flags, 0xC0}, {object::kind, 1}, {object::x, 90},
                                               {object::x_speed, 0xFF00}, {object::shadow, 0x35},
                                               {object::behaviour, 0x0102}});
    }
    // Flags 0xE0 include bit 5, the mark of a received hit, and the default state 2 has bit 7
    // clear; check_grabbed needs both. The step of 9 and the points of 0x8F are there so that a
    // reset or a changed bit shows.
    void hit(uint8_t kind, uint8_t facing, uint8_t vitality, uint16_t z_speed, uint8_t state = 2)
    {
        enemy = place_object(enemy_slot(2), {{object::flags, 0xE0}, {object::kind, 0x85}, {object::state, state},
                                             {object::hit_received, kind}, {object::attacker, player},
                                             {object::facing, facing}, {object::vitality, vitality},
                                             {object::z_speed, z_speed}, {object::x, 100}, {object::step, 9},
                                             {object::points, 0x8F}});
    }
};

TEST_F(Grab, TheReactionClassFollowsTheHitKind)
{
    struct Case {
        uint8_t kind;
        uint8_t facing;
        uint8_t vitality;
        uint16_t z_speed;
        uint8_t reaction;
    };
    // The counter at board 0x187B starts at 0: the fallback of kinds 17
    // and 18 alternates 7/8 (odd), 2/3 (even), ...
    const Case cases[] = {
        {17, 0x00, 3, 0, 9},      {18, 0x00, 3, 0, 1},      {17, 0x40, 3, 0, 0},      {18, 0x40, 3, 0, 0},
        {17, 0x00, 3, 0x0200, 8}, {17, 0x00, 3, 0x0200, 3}, {18, 0x40, 0, 0, 7},      {18, 0x40, 0, 0, 2},
        {19, 0x40, 3, 0, 7},      {19, 0x00, 3, 0, 8},      {20, 0x40, 0, 0x0200, 2}, {20, 0x00, 3, 0, 3},
    };
    for (const Case& c : cases) {
        hit(c.kind, c.facing, c.vitality, c.z_speed);
        finish_enemy_frame(enemy);
        EXPECT_EQ(field_byte(enemy, object::action), c.reaction) << int(c.kind) << " " << int(c.facing) << " " << c.z_speed;
        EXPECT_EQ(field_byte(enemy, object::step), 0);
        EXPECT_EQ(field_byte(enemy, object::state), 4);
        EXPECT_EQ(field_byte(enemy, object::flags), 0x80);
        EXPECT_EQ(field_byte(enemy, object::knock_side), c.facing & 0x40);
    }
    // Four fallbacks took the counter from 0 to 0xFC, so the other eight cases did not touch it.
    // Moving a case would change the parity for those after it.
    EXPECT_EQ(board_read(board_address::grab_reaction_counter), 0xFC);
}

TEST_F(Grab, TheHolderCountsTheEnemyAndScores)
{
    hit(17, 0, 3, 0);
    EXPECT_EQ(check_grabbed(enemy).flag, 1);
    // The high byte of the word counts: 0x0102 becomes 0x0202, with the low byte kept. The holder
    // also gets the enemy's address at offset 0x49.
    EXPECT_EQ(field_word(player, object::behaviour), 0x0202);
    EXPECT_EQ(field_word(player, 0x49), enemy);
    // The shadow 0x35 has 0x30 in those bits, which turns 0x8F into 0xBF.
    EXPECT_EQ(field_byte(enemy, object::points), 0xBF);   // bits 4-6 from the player's shadow

    // A thing of a non-enemy kind is taken without the holder's link.
    hit(18, 0, 3, 0);
    field_byte(enemy, object::kind) = 0x20;
    EXPECT_EQ(check_grabbed(enemy).flag, 1);
    // The word is still the one left by the first grab, so neither a second count nor a reset took
    // place.
    EXPECT_EQ(field_word(player, object::behaviour), 0x0202);
}

TEST_F(Grab, NotTakenChangesNothing)
{
    struct Case {
        uint8_t kind;
        uint8_t flags;
        uint8_t state;
    };
    // One reason to refuse in each case: state bit 7 set, flag bit 5 clear, or a kind outside 17
    // to 20. 0xF1 has 17 in its low five bits, which shows that the whole byte is compared.
    const Case cases[] = {{17, 0xE0, 0x80}, {17, 0xE0, 0xFF}, {17, 0xC0, 2}, {16, 0xE0, 2}, {21, 0xE0, 2}, {0xF1, 0xE0, 2}};
    for (const Case& c : cases) {
        hit(c.kind, 0, 3, 0, c.state);
        field_byte(enemy, object::flags) = c.flags;
        std::vector<uint8_t> before = take_ram();
        finish_enemy_frame(enemy);
        // Both finishers run against the same snapshot, so neither may write anything, not even
        // the step or the state.
        finish_goon_frame(enemy);
        EXPECT_TRUE(ram_changes(before, take_ram()).empty()) << int(c.kind) << " " << int(c.state);
    }
}

TEST_F(Grab, AGoonWithoutVitalityFliesOff)
{
    // With vitality 0 the goon's class depends on the side alone: 11 for side 0 and 10 for side
    // 0x40, for kind 19 as for kind 17.
    hit(19, 0x00, 0, 0);
    finish_goon_frame(enemy);
    EXPECT_EQ(field_byte(enemy, object::action), 11);
    hit(17, 0x40, 0, 0);
    finish_goon_frame(enemy);
    EXPECT_EQ(field_byte(enemy, object::action), 10);
    hit(21, 0x40, 2, 0);   // any other kind with vitality: 2/3
    // Kind 20 is the one tried here; 21 would not be taken at all. With vitality left, the goon
    // reacts as an enemy does, with 2 for side 0x40.
    field_byte(enemy, object::hit_received) = 20;
    finish_goon_frame(enemy);
    EXPECT_EQ(field_byte(enemy, object::action), 2);
}

TEST_F(Grab, TheKnockSideFollowsTheOtherObjectsSpeed)
{
    struct Case {
        uint16_t other_x;
        uint8_t zero;
        uint8_t negative;
        uint8_t knock_side;
    };
    // For an enemy with facing 0, a positive speed gives 0x40 and a negative one 0x00, wherever
    // the other object stands. At speed zero the position decides: at 90, left of the enemy's 100,
    // it gives 0x40, and at 110 or exactly 100 it gives 0x00.
    const Case cases[] = {{90, 0, 0, 0x40}, {110, 0, 0, 0x40}, {90, 1, 0, 0x40}, {110, 1, 0, 0x00},
                          {100, 1, 0, 0x00}, {90, 0, 1, 0x00}};
    for (const Case& c : cases) {
        hit(17, 0, 3, 0);
        set_object_fields(player, {{object::x, c.other_x}});
        // The side follows the two arguments and not the speed field: the player's x_speed is
        // still 0xFF00, yet the first case gives the result of a positive speed.
        take_hit_side_from(enemy, player, c.zero, c.negative);
        EXPECT_EQ(field_byte(enemy, object::knock_side), c.knock_side) << c.other_x << " " << int(c.zero);
        EXPECT_EQ(field_byte(enemy, object::points) & 0x70, 0x30);
    }
}

TEST_F(Grab, HeldThings)
{
    // Kind 21 is refused by check_grabbed, but enter_held_state takes it, with the same count and
    // points for the holder as a grab.
    hit(21, 0, 2, 0);
    enter_held_state(enemy);
    EXPECT_EQ(field_byte(enemy, object::state), 0xFF);
    EXPECT_EQ(field_byte(enemy, object::flags), 0x80);
    EXPECT_EQ(field_byte(enemy, object::action), 0);
    EXPECT_EQ(field_byte(enemy, object::step), 0);
    EXPECT_EQ(field_word(player, object::behaviour), 0x0202);
    EXPECT_EQ(field_byte(enemy, object::points), 0xBF);
    // Vitality picks the held state: 0xFF with some left, 0xFE with none. A state of 0x80 is kept
    // as it is, though the vitality is 0 there too.
    hit(17, 0, 0, 0);
    enter_held_state(enemy);
    EXPECT_EQ(field_byte(enemy, object::state), 0xFE);
    hit(17, 0, 0, 0, 0x80);
    enter_held_state(enemy);
    EXPECT_EQ(field_byte(enemy, object::state), 0x80);
}

TEST_F(ObjectRoutines, AttackPlacesAreGivenBack)
{
    // 0xC5 has bits 7 and 6 set for the two kinds of place and leaves 5 below them, so the test
    // also shows that the remaining bits survive.
    uint16_t player = place_object(player_slot(0), {{object::flags, 0xC0}, {attackers, 2}, {places, 0xC5}});
    uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::target, player}, {object::variant, 1},
                                                  {object::second_place, 0x81}, {object::timer, 7}});
    // Gives back bit 6 only, 0xC5 to 0x85, and clears the enemy's variant, its timer and bit 7 of
    // second_place.
    release_link_if_holding(enemy, player);
    EXPECT_EQ(field_byte(player, places), 0x85);
    EXPECT_EQ(field_byte(enemy, object::second_place), 0x01);
    EXPECT_EQ(field_byte(enemy, object::variant), 0);
    EXPECT_EQ(field_byte(enemy, object::timer), 0);
    // The timer is set again so that a second release would show: with variant 0 the call has to
    // leave it at 7.
    field_byte(enemy, object::timer) = 7;
    release_link_if_holding(enemy, player);   // variant 0: nothing
    EXPECT_EQ(field_byte(enemy, object::timer), 7);

    // Takes one attacker off the player's count and clears bit 7 of the places, 0x85 to 0x05.
    // Unlike release_target it leaves the enemy's points alone.
    release_target_no_points(enemy);
    EXPECT_EQ(field_byte(player, attackers), 1);
    EXPECT_EQ(field_byte(player, places), 0x05);
    EXPECT_EQ(field_byte(enemy, object::points), 0);
    release_target(enemy);
    // Without the stop at 0 the count would wrap to 0xFF and the player would seem to have 255
    // attackers.
    release_target(enemy);   // a count of 0 stays 0
    EXPECT_EQ(field_byte(player, attackers), 0);
    EXPECT_EQ(field_byte(enemy, object::points), 0x80);

    // An enemy whose class is negative does not count as an attacker.
    set_object_fields(player, {{attackers, 2}, {places, 0x80}});
    // Such an enemy was not counted, so neither the count nor the place bit may be given back for
    // it. Only bit 7 of its points is still set.
    set_object_fields(enemy, {{object::class_, 0x80}, {object::points, 0}});
    release_target(enemy);
    EXPECT_EQ(field_byte(player, attackers), 2);
    EXPECT_EQ(field_byte(player, places), 0x80);
    EXPECT_EQ(field_byte(enemy, object::points), 0x80);
}

TEST_F(ObjectRoutines, APropHitsTheHittableEnemies)
{
    // All three boxes have the same position and size, so they overlap for certain and only the
    // flags decide who is hit.
    auto boxed = [](uint16_t slot, uint8_t flags) {
        return place_object(slot, {{object::flags, flags}, {object::x, 100}, {object::y, 100}, {object::box_width, 8},
                                   {object::box_depth, 8}, {object::box_height, 8}, {object::damage, 1},
                                   {object::hit_kind, 2}, {object::vitality, 5}});
    };
    uint16_t prop = boxed(list_1_slot(0), 0xA0);   // not hittable itself, marked hit before
    field_byte(prop, object::hit_received) = 9;
    uint16_t hittable = boxed(enemy_slot(4), 0xC0);
    uint16_t not_hittable = boxed(enemy_slot(5), 0x80);
    hit_enemies_with_object(prop);
    // Bit 5 is added to mark the hit, and the prop's damage of 1 takes the vitality from 5 to 4.
    EXPECT_EQ(field_byte(hittable, object::flags), 0xE0);
    EXPECT_EQ(field_word(hittable, object::attacker), prop);
    EXPECT_EQ(field_byte(hittable, object::vitality), 4);
    EXPECT_EQ(field_byte(not_hittable, object::flags), 0x80);
    // The prop gets its share of the contact: hit_received changes from 9 to the enemy's hit kind
    // 2, and attacker names the enemy. Its flags already had bit 5, so they do not change.
    EXPECT_EQ(field_byte(prop, object::flags), 0xA0);
    EXPECT_EQ(field_byte(prop, object::hit_received), 2);
    EXPECT_EQ(field_word(prop, object::attacker), hittable);
}

TEST_F(ObjectRoutines, OffScreenObjectsAreFreed)
{
    struct Case {
        uint16_t x;
        uint8_t on_screen;
    };
    // On screen means x from 64 to 447, a width of 384. The first four cases stand on either side
    // of both edges, and 0xFFF0 is a small negative x that must not pass as a place on the screen.
    const Case cases[] = {{64, 1}, {447, 1}, {448, 0}, {63, 0}, {0xFFF0, 0}};
    uint16_t object = object_at_slot(list_1_slot(3));
    for (const Case& c : cases) {
        set_object_fields(object, {{object::flags, 0xC0}, {object::x, c.x}});
        EXPECT_EQ(free_when_offscreen(object, 0), c.on_screen) << c.x;
        EXPECT_EQ(field_byte(object, object::flags), c.on_screen ? 0xC0 : 0) << c.x;
    }
    // A record that is already free reports 0 even at x 100, so a result of 1 means both in use
    // and on screen.
    set_object_fields(object, {{object::flags, 0}, {object::x, 100}});
    EXPECT_EQ(free_when_offscreen(object, 0), 0);
}

TEST_F(ObjectRoutines, ReactionClassesAndHurtStepsThenTheFloor)
{
    fill_floor_map(0x23);
    uint16_t enemy = place_object(enemy_slot(1), {{object::flags, 0x80}, {object::state, 4}, {object::action, 13},
                                                  {object::step, 5}, {object::x, 200}, {object::y, 100}});
    // No class for 13; no wall under it: nothing.
    std::vector<uint8_t> before = take_ram();
    run_enemy_action_class(enemy);
    EXPECT_TRUE(ram_changes(before, take_ram()).empty());
    // Over a wall it drops dead.
    fill_floor_map(0xA3);
    run_enemy_action_class(enemy);
    // Bit 7 of the floor cell marks the wall: 0x23 did nothing, and 0xA3 turns class 13 into class
    // 12 with the step back at 0.
    EXPECT_EQ(field_byte(enemy, object::action), 12);
    EXPECT_EQ(field_byte(enemy, object::step), 0);
    // Once the camera has risen 0x500 it moves on the floor map instead.
    set_object_fields(enemy, {{object::action, 0x8D}, {object::step, 5}});
    set_ram_word(ram::camera_rise, 0x0500);
    // 0x8D without bit 7 is 13 again, so no class runs. The wall that was deadly a moment ago is
    // now only read into cell_under, and bits 4-5 of the facing take the cell's 0x20.
    run_enemy_action_class(enemy);
    EXPECT_EQ(field_byte(enemy, object::action), 0x8D);
    EXPECT_EQ(field_byte(enemy, object::cell_under), 0xA3);
    EXPECT_EQ(field_byte(enemy, object::facing) & 0x30, 0x20);

    // The goons' form moves only below action 10, never tests the wall.
    fill_floor_map(0x21);
    // The RAM has changed since the first snapshot, so a new one is needed. The class is still 13,
    // above the goons' limit for moving, and cell_under therefore keeps its old value.
    before = take_ram();
    run_goon_action_class(enemy);
    EXPECT_TRUE(ram_changes(before, take_ram()).empty());

    // A hurt step beyond 6 runs nothing, then the edge stop and the floor.
    set_object_fields(enemy, {{object::step, 7}, {object::x, 440}, {object::x_speed, 0x0100}});
    // Step 7 has no handler, yet the common tail still runs: at x 440 the speed to the right is
    // set to 0, and the new floor cell 0x21 is stored.
    run_enemy_hurt_step(enemy);
    EXPECT_EQ(field_word(enemy, object::x_speed), 0);
    EXPECT_EQ(field_byte(enemy, object::cell_under), 0x21);

    // Bit 7 of the class and of the step is ignored: class 0 runs its
    // first step (the flinch's pose 0x8B).
    set_object_fields(enemy, {{object::action, 0x80}, {object::step, 0x80}, {object::vitality, 1}});
    // The step moves from 0x80 to 0x81: it is counted up with bit 7 left in place.
    run_goon_action_class(enemy);
    EXPECT_EQ(field_byte(enemy, object::animation), 0x8B);
    EXPECT_EQ(field_byte(enemy, object::step), 0x81);
}

TEST_F(ObjectRoutines, ChildRecordsAreClearedButTheReservedOnes)
{
    for (uint16_t i = 0; i < 6; ++i) set_object_fields(object_at_slot(child_slot(i)), {{object::flags, 0xC0}, {object::x, 77}});
    // Flags of exactly 1 mark a reserved record, the value reserve_sprite_slots writes. Its x of
    // 77 has to survive the clearing.
    field_byte(object_at_slot(child_slot(2)), object::flags) = 1;
    uint16_t after = object_at_slot(enemy_slot(0));
    // Enemy slot 0 comes directly after the sixth child record, so one round too many would wipe
    // its flags.
    set_object_fields(after, {{object::flags, 0xC0}});
    clear_child_objects();
    for (uint16_t i = 0; i < 6; ++i) {
        uint16_t record = object_at_slot(child_slot(i));
        // The sprite block belongs to the slot and not to the object in it, so a cleared record
        // must have the same one as before.
        EXPECT_EQ(field_word(record, object::sprite_block), sprite_block_of_slot(child_slot(i)));
        EXPECT_EQ(field_word(record, object::x), i == 2 ? 77 : 0) << i;
    }
    EXPECT_EQ(field_byte(object_at_slot(child_slot(2)), object::flags), 1);
    EXPECT_EQ(field_byte(after, object::flags), 0xC0);
}

TEST_F(ObjectRoutines, ReservedSpriteSlotsAreOrderedDownFrom255)
{
    reserve_sprite_slots(object_slots::players, 0x0800);
    for (uint16_t slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(field_byte(object_at_slot(slot), object::flags), 1);
        // Each record owns 128 bytes of sprite RAM, eight entries of 16, with the order in the
        // second byte. Slot 0 gets 255 down to 248 and slot 7 gets 199 down to 192, so no two
        // entries share an order.
        for (uint16_t i = 0; i < 8; ++i)
            EXPECT_EQ(board.sprite_ram[128 * slot + 16 * i + 1], 255 - 8 * slot - i) << slot << " " << i;
    }
    // Slot 8, the first after the players, must keep both its sprite entry and its flags.
    EXPECT_EQ(board.sprite_ram[128 * 8 + 1], 0);
    EXPECT_EQ(field_byte(object_at_slot(8), object::flags), 0);
    EXPECT_EQ(ram_byte(ram::video_control_shadow) & 3, 0);
    // Just two writes for all eight records: the low bits of the control port go to 2 once before
    // the sprite entries and back to 0 at the end.
    EXPECT_EQ(writes_to(board_address::control_port), (std::vector<uint8_t>{0x02, 0x00}));
}

}  // namespace
