// The police car and its doors: the strike test over hit strengths, state
// bit 7 and the car's kind, the player's bookkeeping of a crediting car,
// what scene 0 changes, the states that bit 7 and the held states select,
// and the doors' players' needs and idle states.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/enemy_entries.h"
#include "game/objects/game_object.h"
#include "game/objects/list_entries.h"
#include "game/stage_objects/doors.h"
#include "game/stage_objects/police_car.h"
#include "tests/game/stage_objects/stage_object_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace stage_object_bench;

// Drives the routines of enemy type 0x69 and of list 1 type 0x1A one frame at a time on hand-built
// records, without list walkers or an object mover. The fixture puts start records into a ROM
// bank, loads the tables and selects the bank. Each test then places a car or door in a chosen
// state, calls its entry with that state, and reads back the record, the board cells and the sound
// queue. Car and door share one board cell, police_car_stopped: the car's stop writes 0xC0 there,
// and a waiting door moves on only once it is set.
constexpr uint8_t police_bank = 0x16;

// The ROM bytes go in before game_bench_load_tables, so that the tables are built from them, and
// the bank is selected last because the tests call the entries directly. TearDown puts game_hooks
// back to game_routines, so that no hook carries over into the next test.
struct PoliceCar : testing::Test {
    void SetUp() override
    {
        reset();
        place_setup(police_bank, 0x7F63, 0x30, 0x01);
        place_setup(police_bank, 0x7C28, 0x31, 0x02);
        // PoliceCarStart 1: x speed -0x0180, 3 frames, kind 0x85.
        place_banked(police_bank, 0x7F69 + 4, {0xFE, 0x80, 3, 0x85});
        // PoliceCarDoorStart 0: three players needed, mark 5, delay 2, list 9.
        place_banked(police_bank, 0x7C2E, {3, 5, 2, 9});
        game_bench_load_tables();
        select_rom_bank(police_bank);
    }
    void TearDown() override { game_hooks = game_routines; }
};

// Puts the car into enemy slot 0 with flags, type and x filled in, then lays the caller's fields
// over these. A field named in both places therefore ends with the caller's value: a test that
// passes flags 0xE0 gets 0xE0, not 0x80.
uint16_t place_car(std::initializer_list<ObjectField> fields)
{
    uint16_t car = place_object(enemy_slot(0), {{object::flags, 0x80}, {object::type, 0x69}, {object::x, 200}});
    set_object_fields(car, fields);
    return car;
}

// Runs sixteen cases: strengths on both sides of each limit (0 and 1, 21 and 22), a state without
// and with bit 7, and a kind without and with bit 7. The player's fields begin with recognisable
// values, 0x0307 and 0x1234, so that an unwanted write shows as well as a missing one.
TEST_F(PoliceCar, AStrikeOfStrength1To21OnAStandingCarSendsItOffOnce)
{
    uint16_t player = player_object(1);
    for (uint8_t strength : {uint8_t{0}, uint8_t{1}, uint8_t{21}, uint8_t{22}}) {
        for (uint8_t state : {uint8_t{2}, uint8_t{0x82}}) {
            for (uint8_t kind : {uint8_t{0x05}, uint8_t{0x85}}) {
                place_object(player_slot(1), {{object::flags, 0xC0}, {object::kind, 2}, {object::behaviour, 0x0307}});
                set_field_word(player, player_field::held_object, 0x1234);
                uint16_t car = place_car({{object::flags, 0xE0}, {object::state, state}, {object::kind, kind},
                                          {object::hit_received, strength}, {object::attacker, player},
                                          {object::action, 7}, {object::step, 1}});
                police_car_check_struck(car);
                // Bit 7 of the state shields the car: strength 21 strikes it in state 2 but not in
                // state 0x82. Bit 7 of the kind decides only the player's part: with kind 0x05 the
                // car still goes to state 0xFF, but the player's record keeps its values.
                bool struck = strength >= 1 && strength <= 21 && state < 0x80;
                bool credited = struck && (kind & 0x80);
                std::string what = "strength " + std::to_string(strength) + " state " + std::to_string(state) +
                                   " kind " + std::to_string(kind);
                EXPECT_EQ(field_byte(car, object::state), struck ? 0xFF : state) << what;
                EXPECT_EQ(field_byte(car, object::flags), struck ? 0x80 : 0xE0) << what;
                EXPECT_EQ(field_byte(car, object::step), struck ? 0 : 1) << what;
                EXPECT_EQ(field_byte(car, object::action), struck ? 0 : 7) << what;
                // A credited strike turns the behaviour's high byte from 3 to 4 and keeps the low
                // byte 7, and the line below expects held_object to hold the car's own address.
                EXPECT_EQ(field_word(player, object::behaviour), credited ? 0x0407 : 0x0307) << what;
                EXPECT_EQ(field_word(player, player_field::held_object), credited ? car : 0x1234) << what;
                // Struck, it is no state below 0x80 any more: a second hit does nothing.
                field_byte(car, object::flags) = 0xE0;
                police_car_check_struck(car);
                EXPECT_EQ(field_word(player, object::behaviour), credited ? 0x0407 : 0x0307) << what;
            }
        }
    }
    // An attacker that is no player (kind 4 and up) gets no bookkeeping.
    uint16_t enemy = place_object(enemy_slot(3), {{object::flags, 0xC0}, {object::kind, 4}, {object::behaviour, 0x0100}});
    uint16_t car = place_car({{object::flags, 0xE0}, {object::state, 3}, {object::kind, 0x85},
                              {object::hit_received, 5}, {object::attacker, enemy}});
    police_car_check_struck(car);
    EXPECT_EQ(field_byte(car, object::state), 0xFF);
    EXPECT_EQ(field_word(enemy, object::behaviour), 0x0100);
}

// Runs the same drive-in and the same overlap of boxes in scene 0 and in scene 3, so that the
// scene number is the only difference between the two results.
TEST_F(PoliceCar, InScene0TheDriveInLowersTheCameraLocksAndTheCarHitsNoEnemy)
{
    for (uint8_t scene : {uint8_t{0}, uint8_t{3}}) {
        // A fresh reset for each scene keeps the lowered locks, the stop sign and the struck car
        // of the first pass out of the second. The tables and the bank have to be set up again
        // after it.
        reset();
        game_bench_load_tables();
        select_rom_bank(police_bank);
        ram_byte(ram::scene_number) = scene;
        ram_byte(ram::camera_locks) = 1;
        // Starting in state 1 with its timer at 3 skips the start state, so no start record is
        // needed here. The third call uses up the count and stops the car in state 2.
        uint16_t car = place_car({{object::state, 1}, {object::timer, 3}});
        for (int frame = 0; frame < 3; ++frame) enemy_69_entry(car, field_byte(car, object::state));
        // Three frames of driving take the locks from 1 to 0xFE in scene 0, which is 1 minus 3 in
        // a byte: the value wraps below 0 and is not held there. In scene 3 it stays 1.
        EXPECT_EQ(ram_byte(ram::camera_locks), scene == 0 ? 0xFE : 1) << "scene " << int(scene);
        EXPECT_EQ(field_byte(car, object::state), 2);
        EXPECT_EQ(field_byte(car, object::flags), 0xC0);
        EXPECT_EQ(board_read(board_address::police_car_stopped), 0xC0);
        EXPECT_EQ(field_byte(car, object::animation), 0x89);

        // Standing in state 5, its box over an enemy's: elsewhere than in
        // scene 0 both take the hit, and the hit it takes strikes it.
        set_object_fields(car, {{object::state, 5}, {object::x, 200}, {object::y, 100}, {object::damage, 4},
                                {object::hit_kind, 3}, {object::box_width, 16}, {object::box_depth, 16},
                                {object::box_height, 16}});
        uint16_t enemy = place_object(enemy_slot(2), {{object::flags, 0xC0}, {object::x, 200}, {object::y, 100},
                                                      {object::vitality, 10}, {object::damage, 1}, {object::hit_kind, 5},
                                                      {object::box_width, 16}, {object::box_depth, 16},
                                                      {object::box_height, 16}});
        enemy_69_entry(car, 5);
        // The car's damage of 4 takes the enemy's vitality from 10 to 6 outside scene 0. The
        // enemy's own hit also reaches the car there, and the strike test turns state 5 into 0xFF
        // in the same call.
        EXPECT_EQ(field_byte(enemy, object::vitality), scene == 0 ? 10 : 6) << "scene " << int(scene);
        EXPECT_EQ(field_byte(car, object::state), scene == 0 ? 5 : 0xFF) << "scene " << int(scene);
    }
}

// The tests of the single states place the car afresh and set its timer to 1 or its
// animation_flags to 1, so that one call is enough to reach the state's end.
TEST_F(PoliceCar, StatesWithBit7ActAsTheirLowStatesAnd7EOr7FAsTheSubSteps)
{
    // 0x80: the start, from PoliceCarStart 1.
    uint16_t car = place_car({{object::state, 0x80}, {object::variant, 1}});
    enemy_69_entry(car, 0x80);
    // Variant 1 picks the second four-byte record, 0x7F69 + 4. Its first two bytes, 0xFE and 0x80,
    // form the speed 0xFE80, one and a half pixels a frame to the left, and bit 0x40 of the facing
    // is set with it.
    EXPECT_EQ(field_word(car, object::x_speed), 0xFE80);
    EXPECT_EQ(field_byte(car, object::kind), 0x85);
    EXPECT_EQ(field_byte(car, object::timer), 3);
    EXPECT_EQ(field_byte(car, object::facing) & 0x40, 0x40);
    EXPECT_EQ(field_byte(car, object::flags), 0x80);
    // 0x81 with the count's last frame: it stops.
    car = place_car({{object::state, 0x81}, {object::timer, 1}});
    enemy_69_entry(car, 0x81);
    EXPECT_EQ(field_byte(car, object::animation), 0x89);
    EXPECT_EQ(board_read(board_address::police_car_stopped), 0xC0);
    // 0x82 and 0x84 at their animation's end; 0x83 at its count's end.
    car = place_car({{object::state, 0x82}, {object::animation_flags, 1}});
    enemy_69_entry(car, 0x82);
    EXPECT_EQ(field_byte(car, object::animation), 0x80);
    EXPECT_EQ(field_byte(car, object::timer), 128);
    car = place_car({{object::state, 0x83}, {object::timer, 1}});
    enemy_69_entry(car, 0x83);
    // The move to the next state keeps bit 7: 0x83 becomes 0x84, not 4.
    EXPECT_EQ(field_byte(car, object::state), 0x84);
    car = place_car({{object::state, 0x84}, {object::animation_flags, 1}, {object::flags, 0xC0}});
    enemy_69_entry(car, 0x84);
    EXPECT_EQ(field_word(car, object::x_speed), 0x0200);
    EXPECT_EQ(field_byte(car, object::flags), 0x80);
    // 0x85: only the strike test.
    car = place_car({{object::state, 0x85}, {object::flags, 0xE0}, {object::hit_received, 3}});
    enemy_69_entry(car, 0x85);
    EXPECT_EQ(field_byte(car, object::state), 0x85);   // its own bit 7 keeps it from being struck
    // 0x7E and 0x7F run the sub-steps: the struck pose, then off to the
    // right whatever its speed was.
    for (uint8_t state : {uint8_t{0x7E}, uint8_t{0x7F}, uint8_t{0xFE}, uint8_t{0xFF}}) {
        // Rewinding the queue's write position for each state makes queued_sounds return only what
        // this pass adds. One entry of 0x6300 then shows that the pose queues its sound once.
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        car = place_car({{object::state, state}, {object::x_speed, 0xFD00}, {object::facing, 0x40}});
        enemy_69_entry(car, state);
        EXPECT_EQ(field_byte(car, object::animation), 0x85);
        EXPECT_EQ(field_byte(car, object::step), 1);
        EXPECT_EQ(queued_sounds(), std::vector<uint16_t>{0x6300});
        enemy_69_entry(car, state);
        EXPECT_EQ(field_byte(car, object::step), 1);   // the struck animation has not ended
        field_byte(car, object::animation_flags) = 1;
        enemy_69_entry(car, state);
        EXPECT_EQ(field_byte(car, object::step), 2);
        // The car came with speed 0xFD00 and facing bit 0x40, both meaning left. Both are
        // overwritten, so it leaves at 2 pixels a frame to the right with the facing bit cleared.
        EXPECT_EQ(field_word(car, object::x_speed), 0x0200);
        EXPECT_EQ(field_byte(car, object::animation), 0x81);
        EXPECT_EQ(field_byte(car, object::facing) & 0x40, 0);
        // animation_flags is still 1 here, so step 2 would have its chance to go on. A record
        // unchanged in every byte shows that the last step does nothing more.
        std::vector<uint8_t> before = ram_bytes(car, object::size);
        enemy_69_entry(car, state);
        EXPECT_EQ(ram_bytes(car, object::size), before);
    }
}

// The start record asks for three players, so counts 1 and 2 lead to the idle state 4, and counts
// 3 and 4 to the waiting state 1.
TEST_F(PoliceCar, ADoorNeedingThreePlayersStaysIdleWithOneOrTwo)
{
    for (uint8_t players = 1; players <= 4; ++players) {
        board_write(board_address::enemy_player_count, players);
        uint16_t door = place_object(list_1_slot(2), {{object::flags, 4}, {object::type, 0x1A}, {object::x, 200},
                                                      {object::facing, 0x20}});
        list_1_1a_entry(door, 0);
        bool used = players >= 3;
        EXPECT_EQ(field_byte(door, object::state), used ? 1 : 4) << int(players) << " players";
        EXPECT_EQ(field_byte(door, object::flags), 0x80);
        // The facing bits go from 0x20 to 0x10 and the flags to 0x80 for every player count, so an
        // idle door is set up and drawn from the same fields as a used one.
        EXPECT_EQ(field_byte(door, object::facing) & 0x30, 0x10);
        // The mark 5 is kept in the high half of its byte, as 0x50. Only a used door takes mark,
        // delay and list number from the record, and its variant then holds the list number 9 in
        // place of the 0 that chose the record.
        EXPECT_EQ(field_word(door, door::opening_mark), used ? 0x50 : 0);
        EXPECT_EQ(field_byte(door, object::timer), used ? 2 : 0);
        EXPECT_EQ(field_byte(door, object::variant), used ? 9 : 0);
    }
}

TEST_F(PoliceCar, ADoorWaitsForTheCarThenItsDelayAndClosesAfterItsAnimation)
{
    // The list addresses are words, so list 9 has its address at 0x7C3E + 18 = 0x7C50. The tables
    // must be loaded again below, because SetUp loaded them before this list existed.
    place_word(police_bank, 0x7C3E + 2 * 9, 0x7100);
    place_door_list(police_bank, 0x7100, {0});
    game_bench_load_tables();
    board_write(board_address::enemy_player_count, 1);
    uint16_t door = place_object(list_1_slot(2), {{object::flags, 0x80}, {object::type, 0x1A}, {object::x, 200},
                                                  {object::state, 1}, {object::timer, 2}, {object::variant, 9}});
    list_1_1a_entry(door, 1);
    // With the car's sign still clear the door stays in state 1. The frame that sees the sign only
    // changes the state; the delay of 2 is counted in state 2, so the release comes in its second
    // frame.
    EXPECT_EQ(field_byte(door, object::state), 1);
    board_write(board_address::police_car_stopped, 0xC0);
    list_1_1a_entry(door, 1);
    EXPECT_EQ(field_byte(door, object::state), 2);
    list_1_1a_entry(door, 2);
    EXPECT_TRUE(released_types().empty());
    list_1_1a_entry(door, 2);
    EXPECT_EQ(released_types(), std::vector<uint8_t>{0x70});
    list_1_1a_entry(door, 3);
    EXPECT_EQ(field_byte(door, object::flags), 0x80);
    field_byte(door, object::animation_flags) = 1;
    list_1_1a_entry(door, 3);
    // Flags of 0 free the door's slot. That must wait for the animation's end, as the call before
    // it, with the animation still running, leaves the flags at 0x80.
    EXPECT_EQ(field_byte(door, object::flags), 0);
    EXPECT_EQ(queued_sounds(), std::vector<uint16_t>{0x2200});
}

TEST_F(PoliceCar, DoorStatesFrom4OnDoNothing)
{
    for (uint8_t state : {uint8_t{4}, uint8_t{5}, uint8_t{0x3F}, uint8_t{0x84}}) {
        // Timer 1, an ended animation and the car's sign set below are what states 1 to 3 wait
        // for. With all of them given at once, a state that wrongly acted like one of these would
        // change the record.
        uint16_t door = place_object(list_1_slot(2), {{object::flags, 0x80}, {object::type, 0x1A}, {object::x, 200},
                                                      {object::state, state}, {object::timer, 1},
                                                      {object::animation_flags, 1}});
        board_write(board_address::police_car_stopped, 0xC0);
        std::vector<uint8_t> before = ram_bytes(door, object::size);
        list_1_1a_entry(door, state);
        EXPECT_EQ(ram_bytes(door, object::size), before) << "state " << int(state);
    }
}

}  // namespace
