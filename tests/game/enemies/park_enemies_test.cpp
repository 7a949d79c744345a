// The park's enemies: the park walker's rest, walk up and strike; the
// carousel's orbit step, spawner, the order in which orbiters leave their
// ring, the screen check that turns a charging orbiter back, and the pop.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/park_enemies.h"
#include "game/objects/enemy_entries.h"
#include "game/objects/game_object.h"
#include "game/objects/hit_boxes.h"
#include "game/objects/list_entries.h"
#include "game/objects/state_tables.h"
#include "game/objects/type_dispatch.h"
#include "runtime/board/board.h"
#include "tests/game/enemies/banked_enemy_bench.h"
#include "tests/game/enemies/enemy_fixture.h"
#include "tests/game/enemies/park_records.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace park_records;

// orbit_cosines: [0] 0xFF, [63] 3, the rest 0.
void place_park_records()
{
    std::vector<uint8_t> cosines(64, 0);
    // The orbit tests all arrive at angle 0x40, which needs just entries 0 and 63. The 3 is large
    // enough to survive the scaling by radius 0x80 (3 x 0x80 >> 8 = 1), so a lost or wrongly
    // signed x offset would show as a speed.
    cosines[0] = 0xFF;
    cosines[63] = 3;
    place(cosines);
}

struct ParkEnemies : testing::Test {
    uint16_t player = 0;

    // Every test starts from a fresh bench with the park's bank and the records above. The
    // player's record address is kept for tests that compare against it.
    void SetUp() override { player = banked_enemy_bench::reset(park_bank, place_park_records); }

    // Tests that loop over cases put the queue's write position back to the first slot before each
    // case, so that this returns the bytes of that case alone.
    static std::vector<uint8_t> sounds() { return banked_enemy_bench::queued_sound_bytes(); }
};

// The variant decides where the set-up leads: 0 goes straight to state 2 with status 0xC0, while a
// placed walker with variant 2 goes to the rest in state 1 with status 0x80.
TEST_F(ParkEnemies, WalkerWithoutVariantApproachesOnItsSecondFrame)
{
    uint16_t walker = place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x07}, {object::x, 200},
                                                   {object::y, 120}});
    park_enemy_init(walker);
    EXPECT_EQ(field_byte(walker, object::state), 2);
    EXPECT_EQ(field_word(walker, object::behaviour), 0x7CE6);
    EXPECT_EQ(field_byte(walker, enemy::retarget_counter), 16);
    EXPECT_EQ(field_byte(walker, 0x43), 1);
    EXPECT_EQ(field_byte(walker, 0x44), 1);
    EXPECT_EQ(field_byte(walker, object::flags), 0xC0);

    uint16_t placed = place_object(enemy_slot(1), {{object::flags, 4}, {object::type, 0x07}, {object::variant, 2},
                                                   {object::x, 200}, {object::y, 120}, {object::facing, 0x50}});
    park_enemy_init(placed);
    EXPECT_EQ(field_byte(placed, object::state), 1);
    EXPECT_EQ(field_byte(placed, object::flags), 0x80);
    // 0x50 is the left-facing bit 0x40 plus layer 0x10. The set-up drops both and leaves layer
    // 0x20.
    EXPECT_EQ(field_byte(placed, object::facing), 0x20);
}

TEST_F(ParkEnemies, WalkerRestsAtHeight4For96FramesThenWalksUpOntoOpenFloor)
{
    uint16_t walker = place_object(enemy_slot(0), {{object::flags, 0x80}, {object::type, 0x07}, {object::state, 1},
                                                   {object::variant, 3}, {object::x, 200}, {object::y, 120}});
    park_enemy_main(walker);   // rest start
    EXPECT_EQ(field_word(walker, object::z), 4);
    EXPECT_EQ(field_byte(walker, object::animation), 0x86);
    EXPECT_EQ(field_byte(walker, object::variant), 0);
    park_enemy_main(walker);   // next step
    EXPECT_EQ(field_byte(walker, object::step), 2);
    // The rest is two waits in a row. These 63 calls must leave step 2 alone and the 64th ends it,
    // loading a timer of 32 for step 3; 31 calls then leave step 3 alone and the 32nd starts the
    // walk up. Together they make the 96 frames.
    for (int frame = 0; frame < 63; ++frame) park_enemy_main(walker);
    EXPECT_EQ(field_byte(walker, object::step), 2);
    park_enemy_main(walker);
    EXPECT_EQ(field_byte(walker, object::step), 3);
    EXPECT_EQ(field_byte(walker, object::timer), 32);
    for (int frame = 0; frame < 31; ++frame) park_enemy_main(walker);
    EXPECT_EQ(field_byte(walker, object::step), 3);
    park_enemy_main(walker);
    EXPECT_EQ(field_byte(walker, object::step), 4);
    // 0xFF00 is -0x100, and a negative y speed moves it up the screen.
    EXPECT_EQ(field_word(walker, object::y_speed), 0xFF00);
    EXPECT_EQ(field_byte(walker, object::animation), 0x81);
    // Over a wall it keeps walking up; on open floor it starts approaching.
    fill_floor_map(0x80);
    // The floor is checked on every frame of the walk up, so the same walker, still in step 4,
    // changes state as soon as the map under it is open.
    park_enemy_main(walker);
    EXPECT_EQ(field_byte(walker, object::state), 1);
    fill_floor_map(0x00);
    park_enemy_main(walker);
    EXPECT_EQ(field_byte(walker, object::state), 2);
    EXPECT_EQ(field_byte(walker, object::flags), 0xC0);
}

TEST_F(ParkEnemies, WalkerStrikeTakesItsBoxAtTheMarkThenTheBoxAfterIt)
{
    uint16_t walker = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x07}, {object::state, 3},
                                                   {object::action, 0x10}, {object::x, 200}, {object::y, 120}});
    // The step is passed in by hand and the step list is run directly, so each call exercises
    // exactly the step named in it.
    run_selected_state(action_10_steps, walker, 0);
    EXPECT_EQ(field_byte(walker, object::animation), 0x90);
    run_selected_state(action_10_steps, walker, 1);
    EXPECT_EQ(field_byte(walker, object::step), 1) << "no mark yet";
    field_byte(walker, object::animation_flags) = 0x02;
    run_selected_state(action_10_steps, walker, 1);
    EXPECT_EQ(box_mark(walker), 0xB6);
    // With the mark cleared, step 2 still changes the box: the striking box 0xB6 lasts a single
    // frame and gives way to 0xA6 without waiting for any flag.
    field_byte(walker, object::animation_flags) = 0x00;
    run_selected_state(action_10_steps, walker, 2);
    EXPECT_EQ(box_mark(walker), 0xA6);
    EXPECT_EQ(field_byte(walker, object::step), 3);
    EXPECT_EQ(field_byte(walker, object::state), 3);
    // The end flag is what finishes the strike; step 3 then returns the walker to state 2.
    field_byte(walker, object::animation_flags) = 0x01;
    run_selected_state(action_10_steps, walker, 3);
    EXPECT_EQ(field_byte(walker, object::state), 2);
}

TEST_F(ParkEnemies, OrbitStepsCarryToThePointOnTheEllipse)
{
    // Angle 0x40 (after the turn), radius 0x80: X = -(3 x 0x80 >> 8) = -1,
    // Y = 0xFF x 0x80 >> 8 = 127.
    uint16_t spawner = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::x, 200}, {object::y, 150}});
    // Placed at x 199, exactly where the orbit point is (200 - 1), so that the x speed must be 0,
    // and 24 short of it in y. The step does not move the child itself: it sets a speed that
    // covers the distance in one frame, with 0x100 for each pixel.
    uint16_t ring = place_object(child_slot(0), {{object::flags, 4}, {object::x, 199}, {object::y, 189}});
    set_object_fields(ring, {{park_orbit::centre, spawner}, {park_orbit::angle, 0x41}});
    field_byte(ring, park_orbit::radius) = 0x80;   // the fixture writes +0x3F as a word
    park_ring_child_orbit(ring);
    // The ring turns downward, by 1 a frame, while the orbiters below turn upward.
    EXPECT_EQ(field_byte(ring, park_orbit::angle), 0x40);
    EXPECT_EQ(field_word(ring, object::x_speed), 0);
    EXPECT_EQ(field_word(ring, object::y_speed), 0x1800) << "150 + 127 / 2 - 189 = 24";

    // The orbiter: 150 + 127 / 4 - 150 = 31; variant 1 turns by 4.
    set_object_fields(ring, {{object::x, 200}, {object::y, 150}});
    for (uint8_t variant : {0, 1}) {
        uint16_t orbiter = place_object(enemy_slot(0), {{object::x, 199}, {object::y, 150}, {object::variant, variant},
                                                        {object::parent, ring}});
        // Both variants start as far before 0x40 as they turn in one step: 0x3E + 2 for variant 0
        // and 0x3C + 4 for variant 1. They therefore reach the same point and must get the same
        // speeds. An orbiter circles its ring child, not the spawner, and its ellipse is flatter:
        // a quarter of the y offset where the ring takes half.
        set_object_fields(orbiter, {{park_orbit::angle, variant ? 0x3Cu : 0x3Eu}});
        field_byte(orbiter, park_orbit::radius) = 0x80;
        park_orbiter_orbit(orbiter);
        EXPECT_EQ(field_byte(orbiter, park_orbit::angle), 0x40);
        EXPECT_EQ(field_word(orbiter, object::x_speed), 0);
        EXPECT_EQ(field_word(orbiter, object::y_speed), 0x1F00) << "127 / 4 = 31";
    }
    // Only the low bytes count: x 0x1C7 is 0xC7 = 199 away from 200.
    uint16_t far = place_object(enemy_slot(1), {{object::x, 0x1C7}, {object::y, 150}, {object::parent, ring}});
    set_object_fields(far, {{park_orbit::angle, 0x3E}});
    field_byte(far, park_orbit::radius) = 0x80;
    park_orbiter_orbit(far);
    EXPECT_EQ(field_word(far, object::x_speed), 0);
}

TEST_F(ParkEnemies, SpawnerPutsOutRingChildrenInTheFreeSlotsAndEndsWithTheFollowUp)
{
    for (int free_children : {6, 2}) {
        // The first slots are free and the rest are marked in use. With 6 free the spawner is held
        // back by its own limit of three, with 2 by the lack of slots.
        for (uint16_t n = 0; n < object_slots::child_count; ++n)
            place_object(child_slot(n), {{object::flags, static_cast<uint8_t>(n < free_children ? 0 : 0x80)}});
        uint16_t spawner = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::type, 0x0F}, {object::state, 1},
                                                         {object::x, 200}, {object::y, 150}});
        ram_byte(ram::camera_locks) = 0;
        // Two live enemies are too many, so it stays in state 1, but it takes its count off the
        // camera lock all the same. One live enemy lets the release go ahead.
        board_write(board_address::live_enemy_count, 2);
        park_orbit_spawner_release(spawner);
        EXPECT_EQ(ram_byte(ram::camera_locks), 0xFF) << "0 wraps";
        EXPECT_EQ(field_byte(spawner, object::state), 1);
        board_write(board_address::live_enemy_count, 1);
        park_orbit_spawner_release(spawner);
        EXPECT_EQ(field_byte(spawner, object::state), 2);
        int made = free_children < 3 ? free_children : 3;
        // The count must be the children really made, not the three wanted: the spawner ends only
        // when it reaches 0, and a child that found no slot would never lower it.
        EXPECT_EQ(field_byte(spawner, park_orbit::rings_alive), made);
        // The start angles are 0x55 = 85 apart, about a third of the 256-step circle, and the
        // phases fall by 8 from child to child. With only two free slots the first two pairs are
        // used.
        const uint8_t angles[] = {0x40, 0x95, 0xEA};
        const uint8_t phases[] = {24, 16, 8};
        for (int k = 0; k < made; ++k) {
            uint16_t child = child_record(k);
            EXPECT_EQ(field_byte(child, object::type), 0x1E);
            EXPECT_EQ(field_word(child, park_orbit::centre), spawner);
            EXPECT_EQ(field_byte(child, park_orbit::radius), 0x80);
            EXPECT_EQ(field_byte(child, park_orbit::angle), angles[k]);
            EXPECT_EQ(field_byte(child, park_orbit::phase_base), phases[k]);
        }
    }
    // Once it ends it frees its record, which the follow-up then takes.
    for (auto [rings, out, ends] : {std::tuple{1, 0, false}, {0, 1, false}, {0, 0, true}}) {
        // Rings alive and orbiters out must both be 0 before the spawner may end. One of either
        // keeps the record as it was, with type 0x0F and status 0x80.
        uint16_t spawner = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::type, 0x0F},
                                                         {object::state, 5}, {object::x, 200}, {object::y, 150}});
        field_byte(spawner, park_orbit::rings_alive) = static_cast<uint8_t>(rings);
        field_byte(spawner, park_orbit::orbiters_out) = static_cast<uint8_t>(out);
        park_orbit_spawner_finish(spawner);
        EXPECT_EQ(field_byte(spawner, object::type), ends ? follow_up_type : 0x0F);
        // Status 4 is that of a newly placed object whose set-up has yet to run, so the follow-up
        // starts from its own beginning in the same record.
        EXPECT_EQ(field_byte(spawner, object::flags), ends ? 4 : 0x80);
    }
}

// The ring child is the centre its orbiters circle, so its record has to stay while one of them is
// still counted as flying. When the count is 0 it frees itself and lowers the spawner's rings
// alive by one, here from 3 to 2, which is what the spawner waits for before it ends.
TEST_F(ParkEnemies, RingChildEndsOnceItsOrbitersHaveLanded)
{
    uint16_t spawner = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::x, 200}, {object::y, 150}});
    field_byte(spawner, park_orbit::rings_alive) = 3;
    uint16_t ring = place_object(child_slot(0), {{object::flags, 4}, {object::type, 0x1E}, {object::state, 4},
                                                 {object::x, 200}, {object::y, 150}});
    set_object_fields(ring, {{park_orbit::centre, spawner}, {park_orbit::flying, 1}});
    child_1e_entry(ring, 4);
    EXPECT_EQ(field_byte(ring, object::flags), 4);
    field_byte(ring, park_orbit::flying) = 0;
    child_1e_entry(ring, 4);
    EXPECT_EQ(field_byte(ring, object::flags), 0);
    EXPECT_EQ(field_byte(spawner, park_orbit::rings_alive), 2);
}

TEST_F(ParkEnemies, OrbitersLeaveTheRingInTheirOrderWithinTheLimitAtTheRingsLowArc)
{
    const struct {
        // The angle is given as the release sees it. The orbit step inside the call adds 2 first,
        // so the loop below stores 2 less: a case of 8 starts at 6.
        uint8_t order, ring_flying, over_limit, ring_angle, own_angle;   // own angle after the step's +2
        bool leaves;
    } cases[] = {
        {2, 2, 0, 0xA0, 8, true},      {1, 2, 0, 0xA0, 8, false},    {1, 1, 0, 0xA0, 8, true},
        {2, 2, 1, 0xA0, 8, false},     {2, 2, 0, 0x9F, 8, false},    {2, 2, 0, 0xDF, 8, true},
        {2, 2, 0, 0xE0, 8, false},     {2, 2, 0, 0xA0, 7, false},    {2, 2, 0, 0xA0, 0x88, true},
        {2, 2, 0, 0xA0, 0x87, false},
    };
    // Four conditions must hold together. The order must equal the ring's flying count, so order 1
    // has to wait until order 2 is gone. The spawner must not be over its limit. The ring's angle
    // must lie in 0xA0-0xDF, both ends included. The orbiter's own angle passes at 8 and, half a
    // turn on, at 0x88, but not one step earlier at 7 or 0x87.
    for (const auto& c : cases) {
        uint16_t spawner = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::x, 200}, {object::y, 150}});
        // One orbiter is already out, so that a leave has to add to the count (1 to 2) and not
        // merely set it.
        set_object_fields(spawner, {{park_orbit::over_limit, c.over_limit}, {park_orbit::orbiters_out, 1}});
        uint16_t ring = place_object(child_slot(0), {{object::flags, 4}, {object::state, 4}, {object::x, 200},
                                                     {object::y, 150}});
        set_object_fields(ring, {{park_orbit::centre, spawner}, {park_orbit::flying, c.ring_flying},
                                 {park_orbit::on_ring, 2}, {park_orbit::angle, c.ring_angle}});
        uint16_t orbiter = place_object(enemy_slot(0), {{object::flags, 0x80}, {object::type, 0x1A}, {object::state, 4},
                                                        {object::x, 200}, {object::y, 150}, {object::parent, ring},
                                                        {object::behaviour, spawner}});
        set_object_fields(orbiter, {{park_orbit::order, c.order},
                                    {park_orbit::angle, static_cast<uint8_t>(c.own_angle - 2)},
                                    {park_orbit::on_ring_mark, 1}});
        field_byte(orbiter, park_orbit::radius) = 0x40;
        ram_byte(ram::random_word) = 0x41;
        park_orbiter_release(orbiter);
        SCOPED_TRACE(testing::Message() << "order " << int(c.order) << " ring angle " << int(c.ring_angle) << " own "
                                        << int(c.own_angle));
        EXPECT_EQ(field_byte(orbiter, object::state), c.leaves ? 5 : 4);
        if (!c.leaves) {
            // A refused orbiter stays in state 4 and must not touch the ring's count, or the ring
            // would lose track of those still on it.
            EXPECT_EQ(field_byte(ring, park_orbit::on_ring), 2);
            continue;
        }
        // Leaving moves the orbiter from one count to another: one fewer on the ring, one more out
        // for the spawner. If the two changes came apart, the limit and the spawner's end would
        // both work from wrong numbers.
        EXPECT_EQ(field_byte(ring, park_orbit::on_ring), 1);
        EXPECT_EQ(field_byte(spawner, park_orbit::orbiters_out), 2);
        // The speed is twice the random byte, 0x82, and the odd byte negates it: -0x82 = 0xFF7E.
        EXPECT_EQ(field_word(orbiter, object::x_speed), 0xFF7E) << "2 x 0x41, negated: odd";
        EXPECT_EQ(field_word(orbiter, object::y_speed), 0xFE00);
        EXPECT_EQ(field_word(orbiter, object::z_speed), 0x0400);
        EXPECT_EQ(field_byte(orbiter, object::flags), 0xCC);
        EXPECT_EQ(field_byte(orbiter, park_orbit::on_ring_mark), 0);
        EXPECT_EQ(field_byte(orbiter, object::facing) & 0x30, 0x10);
        EXPECT_EQ(box_mark(orbiter), 0xD6);
        EXPECT_EQ(field_byte(orbiter, object::box_z), 48);
    }
}

TEST_F(ParkEnemies, AGrabDuringTheLeaveTakesNothingUntilTheOrbiterHasLanded)
{
    // The player grabs (hit kind 17) with his box on the orbiter's, through
    // the frame's collision pass and the orbiter's type entry: while it
    // leaves the ring (status 0xCC) the hit is ignored; once it has landed
    // (status 0xC0) the same grab takes it.
    const struct {
        // State and status are all that differs between the two cases. Positions, boxes and hit
        // kind are the same, so the different outcome comes from these two fields.
        uint8_t state, flags;
        bool taken;
    } cases[] = {{5, 0xCC, false}, {6, 0xC0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.state));
        uint16_t spawner = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::x, 200}, {object::y, 150}});
        uint16_t ring = place_object(child_slot(0), {{object::flags, 4}, {object::state, 4}, {object::x, 200},
                                                     {object::y, 150}});
        set_object_fields(ring, {{park_orbit::centre, spawner}, {park_orbit::flying, 1}});
        uint16_t orbiter = place_object(enemy_slot(0), {{object::flags, c.flags}, {object::kind, 0x88}, {object::type, 0x1A},
                                                        {object::state, c.state}, {object::x, 200}, {object::y, 150},
                                                        {object::z, 40}, {object::z_speed, 0x0300},
                                                        {object::vitality, 8}, {object::parent, ring},
                                                        {object::behaviour, spawner}});
        set_object_fields(orbiter, {{object::box_width, 8}, {object::box_depth, 8}, {object::box_height, 8}});
        field_byte(orbiter, object::timer) = 64;
        // The player is placed anew for each case, which puts his count of held enemies back to 0.
        // He stands 4 to the side with boxes of 8 at the same y and z, so the boxes overlap in
        // both cases.
        player = place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, 204}, {object::y, 150}, {object::z, 40},
                                               {object::vitality, 20}, {object::hit_kind, 17}, {object::box_width, 8},
                                               {object::box_depth, 8}, {object::box_height, 8}});
        // The collision pass comes before the entry, so that a hit found in this frame is answered
        // by the entry in the same frame.
        collide_players_enemies();
        enemy_1a_entry(orbiter, c.state);
        EXPECT_EQ(field_byte(orbiter, object::state), c.taken ? 0xFF : c.state);
        EXPECT_EQ(field_word(orbiter, object::attacker), c.taken ? player : 0);
        // The count is the high byte of this word, so 0x100 means one held enemy.
        EXPECT_EQ(field_word(player, object::behaviour), c.taken ? 0x100 : 0) << "the player's count of held enemies";
        if (!c.taken) {
            EXPECT_EQ(field_byte(orbiter, object::flags), 0xCC);
            // 0x0300 less 0x20 for one frame: the entry ran the normal leave step and did not
            // merely return early.
            EXPECT_EQ(field_word(orbiter, object::z_speed), 0x02E0) << "it goes on with its leave";
        }
    }
}

TEST_F(ParkEnemies, AnOrbiterInAStateOutsideItsListStartsAfresh)
{
    // States 11-0x3F and 0x40-0x7D (bit 7 ignored) are none of the
    // orbiter's: its entry runs the set-up there, which takes the setup's
    // kind 0x62, status 4 and its shadow, and moves to the next state.
    for (uint8_t state : {0x0B, 0x3F, 0x40, 0x7D, 0x8B, 0xC0}) {
        SCOPED_TRACE(int(state));
        uint16_t spawner = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::x, 200}, {object::y, 150}});
        uint16_t ring = place_object(child_slot(0), {{object::flags, 4}, {object::state, 4}, {object::x, 200},
                                                     {object::y, 150}});
        set_object_fields(ring, {{park_orbit::centre, spawner}});
        uint16_t orbiter = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::kind, 0x88}, {object::type, 0x1A},
                                                        {object::state, state}, {object::x, 200}, {object::y, 150},
                                                        {object::parent, ring}});
        enemy_1a_entry(orbiter, state);
        EXPECT_EQ(field_byte(orbiter, object::kind), 0x62);
        EXPECT_EQ(field_byte(orbiter, object::flags), 4);
        EXPECT_EQ(field_byte(orbiter, object::shadow), 1);
        // The set-up adds 1 to whatever state it finds and leaves bit 7 alone, so 0x8B becomes
        // 0x8C, not state 1.
        EXPECT_EQ(field_byte(orbiter, object::state), state + 1);
        // The orbiter is given only its ring as parent; the set-up finds the spawner through the
        // ring's centre.
        EXPECT_EQ(field_word(orbiter, park_orbit::spawner), spawner);
    }
}

TEST_F(ParkEnemies, ScreenCheckTurnsAnOrbiterOnlyOnItsFirstFrameOffScreen)
{
    const struct {
        // The screen covers x 64 to 383. The cases are the last position outside and the first one
        // inside at either edge.
        uint16_t x;
        bool off;
    } cases[] = {{63, true}, {64, false}, {383, false}, {384, true}};
    for (const auto& c : cases) {
        uint16_t orbiter = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x1A}, {object::state, 8},
                                                        {object::x, c.x}, {object::y, 150}, {object::x_speed, 0x0300}});
        // The first call is made with the marker set. On screen it is cleared, so that a later
        // exit can turn the orbiter again. Off screen it stays, and the speed is left alone;
        // otherwise the orbiter would be turned back and forth on each frame it spends outside.
        field_byte(orbiter, park_orbit::bounced) = 1;
        ram_byte(ram::random_word) = 0x40;
        park_orbiter_check_screen(orbiter);
        EXPECT_EQ(field_byte(orbiter, park_orbit::bounced), c.off ? 1 : 0) << c.x;
        EXPECT_EQ(field_word(orbiter, object::x_speed), 0x0300) << "already turned, or on screen: " << c.x;
        // With the marker clear, the same position off screen now counts as the first frame
        // outside and turns the orbiter.
        field_byte(orbiter, park_orbit::bounced) = 0;
        park_orbiter_check_screen(orbiter);
        if (!c.off) {
            EXPECT_EQ(field_byte(orbiter, object::state), 8) << c.x;
            continue;
        }
        // Minus half of 0x0300 is -0x0180, which is 0xFE80.
        EXPECT_EQ(field_word(orbiter, object::x_speed), 0xFE80) << "back at half speed";
        EXPECT_EQ(field_word(orbiter, object::y_speed), 0x00C0) << "0x40 - 0x100, negated below 0x80";
        EXPECT_EQ(field_word(orbiter, object::z_speed), 0x0200);
        EXPECT_EQ(field_byte(orbiter, object::flags), 0x88);
        EXPECT_EQ(field_byte(orbiter, object::state), 9);
        EXPECT_EQ(field_byte(orbiter, object::animation), 0x81);
        EXPECT_EQ(box_mark(orbiter), 0xCE);
        // A wall ahead in y turns the y speed round.
        field_byte(orbiter, park_orbit::bounced) = 1;
        fill_floor_map(0x80);
        park_orbiter_check_screen(orbiter);
        EXPECT_EQ(field_word(orbiter, object::y_speed), 0xFF40);
        // The open floor is put back so that the next case does not start inside a wall.
        fill_floor_map(0x00);
    }
}

TEST_F(ParkEnemies, TheChargeGoesForTheMiddleOnceTurnedBackElseBackFromItsHeading)
{
    // Turned back by the screen check (the marker set) it charges toward
    // the middle: left from x 224 on, keeping its facing. Otherwise right
    // for a heading outside 0x40-0xBF, left inside, facing away from it.
    struct Case {
        uint8_t bounced;
        uint16_t x;
        uint8_t heading;
        uint16_t x_speed;
        uint8_t facing;
    };
    // In the marked cases the heading would send the orbiter the other way if it were used: 0x80
    // alone means left, yet at x 223 the charge goes right. The unmarked cases sit on both sides
    // of the heading limits, 0x3F and 0x40, 0xBF and 0xC0.
    for (Case c : {Case{1, 223, 0x80, 0x0300, 0x20}, Case{1, 224, 0x00, 0xFD00, 0x20}, Case{1, 40, 0x80, 0x0300, 0x20},
                   Case{1, 400, 0x00, 0xFD00, 0x20}, Case{0, 100, 0x3F, 0x0300, 0x60}, Case{0, 100, 0x40, 0xFD00, 0x20},
                   Case{0, 300, 0xBF, 0xFD00, 0x20}, Case{0, 300, 0xC0, 0x0300, 0x60}}) {
        SCOPED_TRACE(testing::Message() << "marker " << int{c.bounced} << " x " << c.x << " heading " << int{c.heading});
        uint16_t orbiter = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x1A}, {object::state, 8},
                                                        {object::step, 2}, {object::x, c.x}, {object::y, 150},
                                                        {object::heading, c.heading}, {object::facing, 0x20},
                                                        {object::y_speed, 0x0100}, {object::timer, 1}});
        field_byte(orbiter, park_orbit::bounced) = c.bounced;
        park_enemy_charge_start(orbiter);
        EXPECT_EQ(field_word(orbiter, object::x_speed), c.x_speed);
        // The y speed of 0x0100 from the approach is cleared, so the charge runs level.
        EXPECT_EQ(field_word(orbiter, object::y_speed), 0);
        EXPECT_EQ(field_byte(orbiter, object::facing), c.facing);
        EXPECT_EQ(field_byte(orbiter, object::step), 3);
    }
    // Before its timer runs out it waits.
    uint16_t orbiter = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x1A}, {object::state, 8},
                                                    {object::step, 2}, {object::x, 100}, {object::y, 150},
                                                    {object::y_speed, 0x0100}, {object::timer, 2}});
    park_enemy_charge_start(orbiter);
    EXPECT_EQ(field_byte(orbiter, object::step), 2);
    EXPECT_EQ(field_word(orbiter, object::y_speed), 0x0100);
}

TEST_F(ParkEnemies, AGrabbedOrbiterBouncesTowardTheMiddleOnceTurnedBackElseByARandomBit)
{
    struct Case {
        uint8_t bounced;
        uint16_t x;
        uint8_t random;
        uint16_t x_speed;
    };
    // Each marked case has the random bit that would choose the opposite side. The unmarked ones
    // run away from the middle, right from x 300 and left from x 100, which shows that position
    // plays no part without the marker.
    for (Case c : {Case{1, 223, 0x01, 0x0200}, Case{1, 224, 0x00, 0xFE00}, Case{1, 40, 0x01, 0x0200},
                   Case{1, 400, 0x00, 0xFE00}, Case{0, 300, 0x00, 0x0200}, Case{0, 100, 0x01, 0xFE00}}) {
        SCOPED_TRACE(testing::Message() << "marker " << int{c.bounced} << " x " << c.x << " random " << int{c.random});
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        ram_byte(ram::random_word) = c.random;
        uint16_t orbiter = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x1A},
                                                        {object::state, 0xFF}, {object::step, 0}, {object::x, c.x},
                                                        {object::y, 150}, {object::facing, 0x26}});
        field_byte(orbiter, park_orbit::bounced) = c.bounced;
        park_orbiter_bounce_start(orbiter);
        EXPECT_EQ(field_word(orbiter, object::x_speed), c.x_speed);
        EXPECT_EQ(field_word(orbiter, object::z_speed), 0x0200);
        EXPECT_EQ(field_byte(orbiter, object::flags), 0x88);
        EXPECT_EQ(field_byte(orbiter, object::timer), 16);
        // The low four bits change from 6 to 9 while layer 0x20 is kept. The left-facing bit stays
        // clear even when the bounce goes left.
        EXPECT_EQ(field_byte(orbiter, object::facing), 0x29);
        EXPECT_EQ(field_byte(orbiter, object::animation), 0x84);
        EXPECT_EQ(field_byte(orbiter, object::step), 1);
        EXPECT_EQ(sounds(), (std::vector<uint8_t>{0x63, 0x00}));
    }
}

TEST_F(ParkEnemies, DebrisFliesTowardTheMiddle)
{
    // x speed 0x100 + the random byte, left from x 224 on; an odd byte
    // makes the big piece.
    struct Case {
        uint16_t x;
        uint8_t random;
        uint16_t x_speed;
        uint8_t big;
    };
    // From x 224 on the whole sum is negated, random part included: 0x0110 becomes 0xFEF0 and
    // 0x0121 becomes 0xFEDF.
    for (Case c : {Case{223, 0x10, 0x0110, 0}, Case{224, 0x10, 0xFEF0, 0}, Case{100, 0x21, 0x0121, 1},
                   Case{380, 0x21, 0xFEDF, 1}}) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " random " << int{c.random});
        ram_byte(ram::random_word) = c.random;
        // The parent's status is already 0, as a popped orbiter's is, so the debris has to read
        // its layer from a freed record. The parent also faces left (0x40 in 0x6A), which must not
        // be copied: the debris faces the way it flies.
        uint16_t parent = place_object(enemy_slot(1), {{object::flags, 0}, {object::facing, 0x6A}});
        uint16_t debris = place_object(child_slot(0), {{object::flags, 4}, {object::type, 0x0B}, {object::x, c.x},
                                                       {object::y, 150}, {object::parent, parent}});
        park_child_0b_start(debris);
        EXPECT_EQ(field_word(debris, object::x_speed), c.x_speed);
        EXPECT_EQ(field_byte(debris, object::facing) & 0x40, c.x_speed & 0x8000 ? 0x40 : 0);
        EXPECT_EQ(field_byte(debris, object::facing) & 0x30, 0x20) << "the parent's layer";
        EXPECT_EQ(field_byte(debris, park_orbit::big_piece), c.big);
        EXPECT_EQ(field_byte(debris, object::state), 1);
        EXPECT_EQ(field_word(debris, object::z_speed), 0x0400);
    }
}

TEST_F(ParkEnemies, PopLowersTheSpawnersCountButNotBelowZeroAndLeavesDebris)
{
    for (uint8_t out : {2, 0}) {
        // All child slots are emptied so that the debris of each case goes into the first one,
        // where it is checked below.
        for (uint16_t n = 0; n < object_slots::child_count; ++n) place_object(child_slot(n), {});
        uint16_t spawner = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::x, 200}, {object::y, 150}});
        // The count goes from 2 to 1, but 0 must stay 0. A wrap to 0xFF would leave the spawner
        // waiting for orbiters that do not exist, since it ends only at 0.
        field_byte(spawner, park_orbit::orbiters_out) = out;
        uint16_t orbiter = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x1A},
                                                        {object::state, 0xFE}, {object::x, 200}, {object::y, 150},
                                                        {object::behaviour, spawner}, {object::points, 3}});
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        park_orbiter_pop(orbiter);
        EXPECT_EQ(field_byte(spawner, park_orbit::orbiters_out), out ? out - 1 : 0);
        EXPECT_EQ(field_byte(orbiter, object::flags), 0);
        // The pop sets bit 7 of the points and keeps the value 3 below it, although the record
        // itself has been freed.
        EXPECT_EQ(field_byte(orbiter, object::points), 0x83);
        EXPECT_EQ(field_byte(child_record(0), object::type), 0x0B);
        EXPECT_EQ(sounds(), (std::vector<uint8_t>{0x6C, 0x00}));
    }
}

}  // namespace
