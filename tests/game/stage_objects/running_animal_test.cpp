// The running animal's directions, its throw and its flight into the
// background; the throwable prop's anchored floor step, its wall stop and
// its held and struck tests that wait for state 3.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/list_entries.h"
#include "game/stage_objects/obstacles.h"
#include "game/stage_objects/running_animal.h"
#include "tests/game/enemies/enemy_fixture.h"
#include "tests/game/stage_objects/stage_object_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/story_bench.h"

namespace {

using namespace stage_object_bench;

// Runs the entries of list 1 types 0x03 and 0x75 on a record standing at its ground height, over a
// floor map filled with a single cell value. Most tests let the entry's first frame set the record
// up, then force a state and the fields it reads, and check the state, speed, kind and zoom that
// come out. Cell value 0x02 lets an object pass and 0x82 acts as a wall, so refilling the map in
// mid-test is how a test makes something run into a wall or frees its way again. TearDown puts the
// game's hooks back.
struct RunningAnimal : testing::Test {
    void SetUp() override
    {
        reset();
        place_setup(0x16, 0x7F0B, 0x45, 0x80);
        // Start records 0 and 1: kind, carried pose, facing, throw-sound switch.
        place_banked(0x16, 0x7EF9 + 4 * 0, {0x45, 0x90, 0x20, 0x00});
        // The last byte works as a switch that silences: the throw test finds sound 0x5F00 for
        // variant 0, whose byte is 0, and an empty queue for variant 1.
        place_banked(0x16, 0x7EF9 + 4 * 1, {0x46, 0xA0, 0x20, 0x01});
        // Timings: variant 0 halves the throw, variant 1 does not; stops of 40 frames.
        place_banked(0x16, 0x7F05, {0x00, 40, 0x01, 40});
        place_setup(0x16, 0x7B00, 0x47, 0x80);
        game_bench_load_tables();
        fill_floor_map(0x02);
        select_rom_bank(0x16);
    }
    void TearDown() override { game_hooks = game_routines; }
};

// z and ground are both 16, so the object begins on the floor and not in a fall. Slot 0 is used
// each time, so a later call replaces the object of an earlier one.
uint16_t place_animal(uint8_t type, uint16_t x, uint8_t variant = 0)
{
    return place_object(list_1_slot(0), {{object::flags, 4}, {object::type, type}, {object::x, x},
                                         {object::y, 100}, {object::variant, variant}, {object::z, 16},
                                         {object::ground, 16}});
}

// 224 is the first x that runs left, at 0xFF00 or -1 pixel a frame; 223 still runs right. The same
// speed is also kept in running_speed.
TEST_F(RunningAnimal, RunsLeftFrom224AndRightFrom223)
{
    for (uint16_t x : {223, 224}) {
        uint16_t animal = place_animal(0x03, x);
        run_entry_frame(list_1_03_entry, animal);
        uint16_t speed = x >= 224 ? 0xFF00 : 0x0100;
        EXPECT_EQ(field_word(animal, object::x_speed), speed) << "x " << x;
        EXPECT_EQ(field_word(animal, running_animal::running_speed), speed);
        EXPECT_EQ(field_byte(animal, object::state), 1);
        EXPECT_EQ(field_byte(animal, running_animal::stops_left), 2);
    }
}

TEST_F(RunningAnimal, StopsTwiceThenRunsOn)
{
    uint16_t animal = place_animal(0x03, 200);
    // This first frame only sets the animal up and is not recorded, so index 0 below is its first
    // running frame.
    run_entry_frame(list_1_03_entry, animal);
    std::vector<uint8_t> states;
    for (int i = 0; i < 64 + 40 + 64 + 40 + 10; ++i) {
        run_entry_frame(list_1_03_entry, animal);
        states.push_back(field_byte(animal, object::state));
        if (field_byte(animal, object::state) == 2) {
            EXPECT_EQ(field_byte(animal, object::hit_kind), 0xFF);
            EXPECT_EQ(field_byte(animal, object::flags), 0xC0);
        }
    }
    // Each run lasts 64 frames and each stop 40. The first stop shows at index 63, the next run at
    // 63 + 40 = 103, the second stop at 103 + 64 = 167, and with no stops left state 7 follows at
    // 167 + 40 = 207.
    EXPECT_EQ(first_frame_where(states, 2), 63u);
    EXPECT_EQ(first_frame_where(states, 1, 63), 103u);
    EXPECT_EQ(first_frame_where(states, 2, 103), 167u);
    EXPECT_EQ(first_frame_where(states, 7, 167), 207u);
    // The animal started at x 200 with 0x0100, and after both stops it runs on at that same speed
    // and to the same side.
    EXPECT_EQ(field_word(animal, object::x_speed), 0x0100);
}

TEST_F(RunningAnimal, TheThrowHalvesTheSpeedOnlyWhenItsTimingSaysSo)
{
    for (uint8_t variant : {0, 1}) {
        uint16_t animal = place_animal(0x03, 200, variant);
        run_entry_frame(list_1_03_entry, animal);
        set_object_fields(animal, {{object::state, 3}});
        run_entry_frame(list_1_03_entry, animal);
        EXPECT_EQ(field_byte(animal, object::state), 2);
        EXPECT_EQ(field_byte(animal, object::kind), 4);
        set_object_fields(animal, {{object::state, 4}, {object::x_speed, 0xFC00}});
        run_entry_frame(list_1_03_entry, animal);
        // The halving keeps the sign: 0xFC00 is -4 pixels a frame and becomes 0xFE00, -2. A plain
        // shift of the unsigned word would give 0x7E00, a fast run to the right.
        EXPECT_EQ(field_word(animal, object::x_speed), variant == 0 ? 0xFE00 : 0xFC00);
        EXPECT_EQ(field_byte(animal, object::state), 5);
        EXPECT_EQ(queued_sounds(), variant == 0 ? std::vector<uint16_t>{0x5F00} : std::vector<uint16_t>{});
        // Empties the queue, so that the silent variant 1 is not credited with the sound of
        // variant 0.
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    }
}

// Follows one whole flight from each half of the screen: away while shrinking until a wall ends
// it, then back while growing, then off to the side.
TEST_F(RunningAnimal, TheFlightShrinksAndGrowsAndRunsOffTheOtherWay)
{
    for (uint16_t x : {200, 240}) {
        fill_floor_map(0x02);
        uint16_t animal = place_animal(0x03, x);
        run_entry_frame(list_1_03_entry, animal);
        set_object_fields(animal, {{object::state, 6}, {object::y, 100}});
        run_entry_frame(list_1_03_entry, animal);
        EXPECT_EQ(field_byte(animal, object::state), 0xFE);
        EXPECT_EQ(field_word(animal, object::y), 102);
        // The floor turns to walls after 40 frames of the flight.
        int frames = 0;
        std::vector<uint16_t> zooms;
        // The flight away goes on until the floor blocks it, so without the refill in this loop it
        // would not end and the limit of 200 would fail the test.
        while (field_byte(animal, running_animal::flight_step) != 2) {
            moving_frame(list_1_03_entry, animal);
            zooms.push_back(field_word(animal, object::zoom_x));
            if (frames == 40) fill_floor_map(0x82);
            ASSERT_LT(++frames, 200);
        }
        EXPECT_EQ(zooms[0], 0x3F3F);
        // Each zoom byte falls by one a frame from 0x40: 0x3F in the first frame and 0x40 - 32 =
        // 0x20 in the 32nd. The last value is 0x20 too, as the zoom is held there however long the
        // flight lasts.
        EXPECT_EQ(zooms[31], 0x2020);
        EXPECT_EQ(zooms.back(), 0x2020);
        // The floor is opened again for the way back.
        fill_floor_map(0x02);
        int growth = 0;
        while (field_byte(animal, running_animal::flight_step) == 2) {
            moving_frame(list_1_03_entry, animal);
            if (field_word(animal, object::zoom_x) < 0x4040) ++growth;
            ASSERT_LT(++frames, 600);
        }
        EXPECT_EQ(growth, 31);   // the 32nd step reaches full size
        EXPECT_EQ(field_word(animal, object::zoom_x), 0x4040);
        // The side is chosen by where the animal is at the end of its flight. Left of 224 it
        // leaves to the left, the opposite of the side chosen at its start, and at 2 pixels a
        // frame instead of 1.
        uint16_t speed = field_word(animal, object::x) < 224 ? 0xFE00 : 0x0200;
        EXPECT_EQ(field_word(animal, object::x_speed), speed) << "x " << field_word(animal, object::x);
        EXPECT_EQ(field_byte(animal, object::flags), 0x80);
    }
}

TEST_F(RunningAnimal, ComingBackItGrowsWhileThePairPlus0101StaysAt4040AndRunsOffOnlyAtFullSize)
{
    // Each zoom byte grows by one while the pair + 0x0101 is at most
    // 0x4040 (as a word: 0x3F40 would pass 0x4040 and stays); it runs off
    // once it has landed at 0x4040 or more, the same frame it grows there.
    const struct {
        // The high byte is the zoom in x and the low byte the zoom in y. They are placed as two
        // byte fields but compared as one word, which is why 0x3F40 stays: 0x3F40 + 0x0101 is
        // 0x4041.
        uint16_t zoom;
        uint16_t z;   // its ground is 16: 16 lands, 100 stays up
        uint16_t zoom_after;
        bool runs_off;
    } cases[] = {
        {0x3E3E, 100, 0x3F3F, false}, {0x3F3F, 100, 0x4040, false}, {0x3F40, 100, 0x3F40, false},
        {0x4040, 100, 0x4040, false}, {0x3E3E, 16, 0x3F3F, false},  {0x3F3F, 16, 0x4040, true},
        {0x3F40, 16, 0x3F40, false},  {0x4040, 16, 0x4040, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "zoom " << c.zoom << std::dec << ", z " << c.z);
        uint16_t animal = place_animal(0x03, 200);
        set_object_fields(animal, {{object::z, c.z}, {object::zoom_x, static_cast<uint32_t>(c.zoom >> 8)},
                                   {object::zoom_y, static_cast<uint32_t>(c.zoom & 0xFF)}, {object::kind, 4},
                                   {running_animal::running_kind, 0x45}, {running_animal::flight_step, 2}});
        running_animal_flee_return(animal);
        EXPECT_EQ(field_word(animal, object::zoom_x), c.zoom_after);
        EXPECT_EQ(field_byte(animal, running_animal::flight_step), c.runs_off ? 3 : 2);
        bool lands = c.z == 16;   // the landing clears the airborne bit
        // Bit 3 is the airborne bit, so 0x98 is still up and 0x90 has landed but is not yet full
        // size, as with zoom 0x3F40 at z 16. Running off leaves 0x80 alone, and the kind goes from
        // 4 back to the stored 0x45.
        EXPECT_EQ(field_byte(animal, object::flags), c.runs_off ? 0x80 : lands ? 0x90 : 0x98);
        EXPECT_EQ(field_byte(animal, object::kind), c.runs_off ? 0x45 : 4);
        EXPECT_EQ(field_word(animal, object::x_speed), c.runs_off ? 0xFE00 : 0);
    }
}

TEST_F(RunningAnimal, TheThrowablePropStepsNoFloorWhileAnchored)
{
    uint16_t prop = place_animal(0x75, 200, 3);
    run_entry_frame(list_1_75_entry, prop);
    EXPECT_EQ(field_byte(prop, object::animation), 0x83);
    EXPECT_EQ(field_byte(prop, obstacle::anchors), 1);
    // Turning the whole floor to walls shows the difference: the anchored prop stays in state 1 on
    // it, while the freed one below is stopped in its first frame, with both speeds cleared and
    // its state at 0xFE.
    fill_floor_map(0x82);
    run_entry_frame(list_1_75_entry, prop);
    EXPECT_EQ(field_byte(prop, object::state), 1);
    field_byte(prop, obstacle::anchors) = 0;
    set_object_fields(prop, {{object::x_speed, 0x0100}, {object::y_speed, 0x0100}});
    run_entry_frame(list_1_75_entry, prop);
    EXPECT_EQ(field_byte(prop, object::state), 0xFE);
    EXPECT_EQ(field_word(prop, object::x_speed), 0);
    EXPECT_EQ(field_word(prop, object::y_speed), 0);
}

TEST_F(RunningAnimal, TheThrowablePropIsTakenOnlyFromState3)
{
    // A grab (hit kind 17) takes it in an empty state from 3 on, never while it stands.
    for (uint8_t state : {1, 2, 10}) {
        uint16_t prop = place_animal(0x75, 200);
        run_entry_frame(list_1_75_entry, prop);
        // Clearing the anchors leaves the state as the one thing that differs between the three
        // cases.
        field_byte(prop, obstacle::anchors) = 0;
        set_object_fields(prop, {{object::state, state}, {object::flags, 0xA0}, {object::hit_received, 17}});
        run_entry_frame(list_1_75_entry, prop);
        // In states 1 and 2 the grab must not take the prop. State 10 has no action of its own, so
        // its change to 0xFE or above comes from the held and struck tests.
        EXPECT_EQ(field_byte(prop, object::state) >= 0xFE, state == 10)
            << "state " << int(state) << " now " << int(field_byte(prop, object::state)) << " flags "
            << int(field_byte(prop, object::flags));
    }
}

}  // namespace
