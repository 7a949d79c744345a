// Doors and their spawn lists: which entries the players' number releases
// (the door spawner and the police car's doors read the lists alike), the
// spawner's count and waits, its shake, the edges at which doors are freed,
// the scenery doors' last wait and the walker's timeline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stage_objects/doors.h"
#include "game/stage_objects/police_car.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"
#include "tests/game/stage_objects/stage_object_fixture.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/program_image.h"

namespace {

using namespace stage_object_bench;

// Drives several kinds of door through their state steps and checks what they release, how long
// they wait and when they are freed. A test places a pointer word and a spawn list in the bank,
// loads the tables, selects the bank and writes the player count, since the list readers depend on
// all of these. It then calls an update routine with the door's state, or calls the list reader
// directly. Released objects are read back from the enemy slots, and waits are measured by
// counting calls until the state changes. The side widths used by the edge tests are globals, so
// they are cleared after each test.
constexpr uint8_t door_bank = 0x1B;
constexpr uint8_t car_bank = 0x16;
constexpr uint16_t spawner_list = 0x6600;
constexpr uint16_t police_list = 0x7000;

struct Doors : testing::Test {
    void SetUp() override { reset(); }
    // Besides the hooks, the two side widths go back to 0; left set, they would move the edges in
    // later tests.
    void TearDown() override
    {
        game_hooks = game_routines;
        wide_object_left = 0;
        wide_object_right = 0;
    }
};

uint16_t place_door(std::initializer_list<ObjectField> fields)
{
    uint16_t door = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::x, 200}});
    set_object_fields(door, fields);
    return door;
}

TEST_F(Doors, ThePlayersNumberReleasesTheSameEntriesThroughBothReaders)
{
    // An entry is released when its threshold is below the number of players: with 2 players
    // thresholds 0 and 1 pass, 2 and 3 do not. The types count up from 0x70 in list order, so the
    // result also shows the order of release.
    const struct {
        uint8_t players;
        std::vector<uint8_t> released;
    } cases[] = {
        {1, {0x70}},
        {2, {0x70, 0x71}},
        {3, {0x70, 0x71, 0x72}},
        {4, {0x70, 0x71, 0x72, 0x73}},
    };
    for (const auto& c : cases) {
        for (int reader = 0; reader < 2; ++reader) {
            // Both readers fill the same enemy slots, so the bench is cleared before each one
            // runs.
            reset();
            place_word(door_bank, 0x6454, spawner_list);
            place_door_list(door_bank, spawner_list, {0, 1, 2, 3});
            place_word(car_bank, 0x7C3E, police_list);
            place_door_list(car_bank, police_list, {0, 1, 2, 3});
            game_bench_load_tables();
            board_write(board_address::enemy_player_count, c.players);
            uint16_t door;
            if (reader == 0) {
                select_rom_bank(door_bank);
                door = place_door({{object::state, 6}});
                door_spawn_from_list(door);
                // The count of entries used is kept in the upper four bits: three released entries
                // give 0x30.
                EXPECT_EQ(field_byte(door, door::entries_used), c.released.size() << 4) << int(c.players);
            } else {
                select_rom_bank(car_bank);
                // A timer of 1 runs out on this call, so the door opens and reads its list at
                // once.
                door = place_door({{object::state, 2}, {object::timer, 1}});
                police_car_door_open(door);
                EXPECT_EQ(field_byte(door, object::state), 3);
                EXPECT_EQ(field_byte(door, object::animation), 0x95);
            }
            EXPECT_EQ(released_types(), c.released) << int(c.players) << " players, reader " << reader;
            // Each released object stands 16 pixels right of the door, its
            // entry's variant given.
            uint16_t first = object_at_slot(enemy_slot(0));
            // The door stands at x 200, and 200 + 16 = 216.
            EXPECT_EQ(field_word(first, object::x), 216);
            EXPECT_EQ(field_word(first, object::parent), door);
        }
    }
}

TEST_F(Doors, TheCountGrowsWithAFullListAndSixteenEntriesWaitTheLongestTime)
{
    place_word(door_bank, 0x6454, spawner_list);
    place_door_list(door_bank, spawner_list, {0, 0, 0});
    // The pointer table has one word per variant, so variant 1's list is named two bytes after
    // variant 0's.
    place_word(door_bank, 0x6456, 0x6700);
    place_door_list(door_bank, 0x6700, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    game_bench_load_tables();
    select_rom_bank(door_bank);
    board_write(board_address::enemy_player_count, 1);
    // Fills the enemy slots so that no release can find room. The count must still grow by the
    // three entries that passed their threshold.
    for (uint16_t i = 0; i < object_slots::enemy_count; ++i)
        place_object(enemy_slot(i), {{object::flags, 0x80}, {object::type, 0x40}});

    uint16_t door = place_door({{object::variant, 0}});
    door_spawn_from_list(door);
    EXPECT_EQ(field_byte(door, door::entries_used), 0x30);
    EXPECT_EQ(field_byte(object_at_slot(enemy_slot(0)), object::type), 0x40);   // nothing replaced

    // Sixteen entries give 16 << 4 = 0 in 8 bits: the reopened door waits
    // 256 frames before animation 0x8D.
    door = place_door({{object::variant, 1}});
    door_spawn_from_list(door);
    EXPECT_EQ(field_byte(door, door::entries_used), 0);
    // Starts in the last frame of state 7, so the next call reopens the door with the wait taken
    // from the entry count.
    set_object_fields(door, {{object::state, 7}, {object::timer, 1}});
    door_spawner_update(door, 7);
    EXPECT_EQ(field_byte(door, object::state), 8);
    EXPECT_EQ(field_byte(door, object::animation), 0x8C);
    int frames = 0;
    // A wait of 0 in an 8-bit timer wraps on its first decrement and so lasts 256 frames. The
    // limit of 300 lies above that, yet ends the loop if the state never changes.
    while (field_byte(door, object::state) == 8 && frames < 300) {
        door_spawner_update(door, 8);
        ++frames;
    }
    EXPECT_EQ(frames, 256);
    EXPECT_EQ(field_byte(door, object::animation), 0x8D);
}

TEST_F(Doors, AListWithoutItsEndRunsIntoBytesTheAssetsDoNotGive)
{
    // The list starts 32 bytes before the bank's end. Entries are 9 bytes apart, so the thresholds
    // at 0x7FE0, 0x7FE9, 0x7FF2 and 0x7FFB are still inside, and the next one is not.
    place_word(door_bank, 0x6454, 0x7FE0);
    game_bench_load_tables();
    select_rom_bank(door_bank);
    board_write(board_address::enemy_player_count, 1);
    // Entries of threshold 5 up to the bank's end, then nothing given.
    std::vector<uint8_t> entries(0x20, 5);
    place_banked_bytes(door_bank, 0x7FE0, entries);
    // Takes away the bytes from 0x8000 on, so the read that crosses the end meets a gap instead of
    // whatever the bench holds there.
    region_image_remove(&program_image, fixed_rom_offset(0x8000), 0x100);
    uint16_t door = place_door({{object::variant, 0}});
    testing::internal::CaptureStderr();
    // The read ends the program, so the call goes through a helper that reports the exit code. The
    // message is captured to show that the stop came at the expected address.
    EXPECT_EQ(exit_code_of([&] { door_spawn_from_list(door); }), 3);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("the program read"), std::string::npos) << log;
    EXPECT_NE(log.find("078004"), std::string::npos) << log;   // 0x7FE0 + 4 x 9 = 0x8004: the fifth threshold
}

TEST_F(Doors, TheShakeTouchesZOnlyWhileTheTimerIsAbove23)
{
    place_word(door_bank, 0x6454, spawner_list);
    place_door_list(door_bank, spawner_list, {0});
    game_bench_load_tables();
    select_rom_bank(door_bank);
    board_write(board_address::enemy_player_count, 1);
    // z has the low byte 0x40 and the high byte 0x01, so a change in either half can be told
    // apart.
    uint16_t door = place_door({{object::state, 6}, {object::timer, 32}, {object::z, 0x0140}});
    std::vector<uint8_t> low_bytes;
    for (int frame = 0; frame < 32; ++frame) {
        // Checked before the step, so all 32 passes show that nothing is released until the last
        // step has run.
        EXPECT_TRUE(released_types().empty()) << "frame " << frame;
        door_spawner_update(door, field_byte(door, object::state));
        // Words are stored high byte first, so z + 1 is the low byte, the one that shakes.
        low_bytes.push_back(field_byte(door, object::z + 1));
        EXPECT_EQ(field_byte(door, object::z), 0x01);
    }
    // Timers 32..24 flip bit 0 by their own bit 0; 23..2 stand still; the
    // count's end clears the low byte and releases the list.
    std::vector<uint8_t> expected = {0x40, 0x41, 0x41, 0x40, 0x40, 0x41, 0x41, 0x40, 0x40};
    // Nine values cover timers 32 to 24. Filling up to 31 adds 22 frames of 0x40 for timers 23 to
    // 2, and the final 0x00 is the frame in which the timer runs out.
    expected.resize(31, 0x40);
    expected.push_back(0x00);
    EXPECT_EQ(low_bytes, expected);
    EXPECT_EQ(field_byte(door, object::state), 7);
    EXPECT_EQ(field_byte(door, object::timer), 54);
    EXPECT_EQ(released_types(), std::vector<uint8_t>{0x70});
}

TEST_F(Doors, DoorsAreFreedAtTheirEdgesMovedOutByTheSideWidths)
{
    game_bench_load_tables();
    // The cases sit on both sides of each edge. With left width 16 the spawner at 31 gives 47 and
    // is freed, at 32 gives 48 and stays. For the channel 6 door with widths 16 and 24, x 471
    // gives 471 - 48 + 16 = 439, below 440, and 472 gives 440 and is freed.
    const struct {
        uint8_t type;   // 0x12 the spawner, 0x38 a channel 6 door
        uint16_t x;
        int32_t left, right;
        bool kept;
    } cases[] = {
        {0x12, 47, 0, 0, false}, {0x12, 48, 0, 0, true},   {0x12, 31, 16, 0, false}, {0x12, 32, 16, 0, true},
        {0x12, 0xFFF0, 0, 0, true},                         // a negative x is far above 48 unsigned
        {0x38, 48, 0, 0, true},  {0x38, 47, 0, 0, false},  {0x38, 447, 0, 0, true},  {0x38, 448, 0, 0, false},
        {0x38, 32, 16, 24, true}, {0x38, 31, 16, 24, false}, {0x38, 471, 16, 24, true}, {0x38, 472, 16, 24, false},
    };
    for (const auto& c : cases) {
        wide_object_left = c.left;
        wide_object_right = c.right;
        // States past each kind's last do nothing: only the edge acts.
        uint16_t door = place_door({{object::type, c.type}, {object::x, c.x}, {object::state, 12}});
        if (c.type == 0x12)
            door_spawner_update(door, 12);
        else
            channel_6_door_update(door, 6);
        EXPECT_EQ(field_byte(door, object::flags), c.kept ? 0x80 : 0)
            << "type " << int(c.type) << " x " << c.x << " sides " << c.left << "/" << c.right;
    }
}

TEST_F(Doors, OverEveryXTheEdgesAreTheBoardsOrMovedOutByTheSides)
{
    // The spawner lives while x + L >= 48, the channel 6 door while
    // x - 48 + L < L + R + 400 (unsigned 16-bit); with both widths 0 the
    // board's own 48 and 48..447.
    game_bench_load_tables();
    // One pair leaves the edges alone and the other uses unequal widths, so a mix-up of left and
    // right would show.
    const struct {
        int32_t left, right;
    } widths[] = {{0, 0}, {48, 88}};
    for (const auto& w : widths) {
        SCOPED_TRACE(testing::Message() << "sides " << w.left << " " << w.right);
        wide_object_left = w.left;
        wide_object_right = w.right;
        // Captures nothing: the routine reads the widths from the globals set above, while the
        // expected formulas below take them from the table.
        auto spawner_kept = [](uint16_t x) {
            uint16_t door = place_door({{object::type, 0x12}, {object::x, x}, {object::state, 12}});
            door_spawner_update(door, 12);
            return field_byte(door, object::flags) != 0;
        };
        auto door_kept = [](uint16_t x) {
            uint16_t door = place_door({{object::type, 0x38}, {object::x, x}, {object::state, 12}});
            channel_6_door_update(door, 6);
            return field_byte(door, object::flags) != 0;
        };
        EXPECT_TRUE(x_sweep_differences(spawner_kept, [&w](uint16_t x) {
                        // The sum must be cut to 16 bits as the routine does it. With left width
                        // 48, x 0xFFFF becomes 47 and is freed, while x 0 becomes 48 and stays.
                        return static_cast<uint16_t>(x + w.left) >= 48;
                    }).empty());
        EXPECT_TRUE(x_sweep_differences(door_kept, [&w](uint16_t x) {
                        // With widths 48 and 88 this comes to x < 536, and an x below the left
                        // edge wraps to a large number and fails the same comparison.
                        return static_cast<uint16_t>(x - 48 + w.left) < static_cast<uint16_t>(w.left + w.right + 400);
                    }).empty());
    }
}

TEST_F(Doors, AStateWithBit7RunsTheSameStepAndStatesPastTheLastDoNothing)
{
    game_bench_load_tables();
    set_ram_bytes(ram::camera_x, {0x01, 0x20, 0x00});   // 288
    uint16_t door = place_door({{object::state, 0x81}});
    door_spawner_update(door, 0x81);
    EXPECT_EQ(field_byte(door, object::timer), 44);
    // Bit 7 is ignored when the step is chosen but kept when the state moves on, so 0x81 becomes
    // 0x82.
    EXPECT_EQ(field_byte(door, object::state), 0x82);
    // The whole object is compared, so a write to any of its fields would show. The step is chosen
    // by the state passed in, not by the 0x82 stored in the door.
    std::vector<uint8_t> before = ram_bytes(door, object::size);
    door_spawner_update(door, 11);
    kind_0f_door_update(door, 6);
    ludds_street_door_update(door, 5);
    list_1_2a_door_update(door, 11);
    EXPECT_EQ(ram_bytes(door, object::size), before);
}

TEST_F(Doors, AScenerydoorWaits24FramesAfterAnEmptyListAnd256AfterOneAllSkipped)
{
    // One pointer word per list number: an empty list, one whose entries are all skipped with 2
    // players, and one that releases two of three.
    place_word(door_bank, 0x655D, 0x6800);
    place_door_list(door_bank, 0x6800, {});
    place_word(door_bank, 0x655F, 0x6810);
    place_door_list(door_bank, 0x6810, {3, 3});
    place_word(door_bank, 0x6561, 0x6830);
    place_door_list(door_bank, 0x6830, {0, 1, 3});
    game_bench_load_tables();
    select_rom_bank(door_bank);
    board_write(board_address::enemy_player_count, 2);
    // The timer is the count of released entries times 16: two give 0x20, or 32 frames. A list
    // with entries but no release gives 0, which lasts 256 frames, while the empty list gets a
    // fixed 24.
    const struct {
        uint8_t list;
        uint8_t timer;
        int frames;
    } cases[] = {{0, 24, 24}, {1, 0, 256}, {2, 0x20, 32}};
    for (const auto& c : cases) {
        uint16_t door = place_door({{object::state, 3}, {object::variant, c.list}});
        kind_0f_door_update(door, 3);
        EXPECT_EQ(field_byte(door, object::state), 4);
        EXPECT_EQ(field_byte(door, object::timer), c.timer) << "list " << int(c.list);
        // Passes over state 4 by hand, so the timer just checked is the one state 5 counts down.
        set_object_fields(door, {{object::state, 5}});
        int frames = 0;
        while (field_byte(door, object::state) == 5 && frames < 300) {
            kind_0f_door_update(door, 5);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << "list " << int(c.list);
        EXPECT_EQ(field_byte(door, object::animation), 0x90);
    }
}

TEST_F(Doors, LuddsStreetDoorOpensPastItsMarkAfterItsDelayAndLeavesWithItsAnimation)
{
    place_setup(door_bank, 0x64F8, 0x20, 0x01);
    // Variant 2's DoorOpening: mark 300, delay 3, list index 1.
    place_banked(door_bank, 0x64FE + 8, {0x01, 0x2C, 3, 1});
    place_word(door_bank, 0x650C, 0x6900);
    place_door_list(door_bank, 0x6900, {0, 2});
    game_bench_load_tables();
    select_rom_bank(door_bank);
    // With one player threshold 0 passes and 2 does not, so one object of type 0x70 is expected
    // from this list.
    board_write(board_address::enemy_player_count, 1);
    uint16_t door = place_door({{object::x, 300}, {object::variant, 2}, {object::facing, 0x40}});
    // Reads the state afresh on each call, as the routines take it as an argument and change the
    // field while they run.
    auto frame = [&] { ludds_street_door_update(door, field_byte(door, object::state)); };
    frame();
    EXPECT_EQ(field_byte(door, object::state), 1);
    EXPECT_EQ(field_byte(door, object::flags), 0x80);
    EXPECT_EQ(field_word(door, door::opening_mark), 300);
    // The variant first picks the opening record and is then overwritten with that record's list
    // index, so 2 turns into 1.
    EXPECT_EQ(field_byte(door, object::variant), 1);
    EXPECT_EQ(field_byte(door, object::facing), 0);
    frame();
    EXPECT_EQ(field_byte(door, object::state), 1);   // x 300 is not below 300
    set_object_fields(door, {{object::x, 299}, {object::facing, 0x10}});
    frame();
    EXPECT_EQ(field_byte(door, object::state), 2);
    // A delay of 3 holds state 2 for two frames, and the third opens the door.
    frame();
    frame();
    EXPECT_EQ(field_byte(door, object::state), 2);
    frame();
    EXPECT_EQ(field_byte(door, object::state), 3);
    EXPECT_EQ(field_byte(door, object::flags), 0xC0);
    EXPECT_EQ(field_byte(door, object::hit_kind), 8);
    EXPECT_EQ(field_byte(door, object::kind), 0x0F);
    EXPECT_EQ(field_byte(door, object::animation), 0x95);
    EXPECT_EQ(field_byte(door, object::facing), 0x93);
    EXPECT_EQ(queued_sounds(), std::vector<uint16_t>{0x6000});
    // The list is read in the frame after the opening, not together with its sound and animation.
    frame();
    EXPECT_EQ(released_types(), std::vector<uint8_t>{0x70});
    EXPECT_EQ(field_byte(door, object::state), 4);
    frame();
    EXPECT_EQ(field_byte(door, object::flags), 0xC0);
    // The door stays until its animation reports its end; the frame before, without the flag, left
    // it in place.
    field_byte(door, object::animation_flags) = 1;
    frame();
    EXPECT_EQ(field_byte(door, object::flags), 0);
}

TEST_F(Doors, TheWalkerStepsOutWalksItsPathAndLeavesToTheLeft)
{
    place_setup(door_bank, 0x6430, 0x21, 0x01);
    game_bench_load_tables();
    select_rom_bank(door_bank);
    fill_floor_map(0x82);
    // One pixel below the camera position that starts the walker, so it must hold in state 1 until
    // 288 is set.
    set_ram_bytes(ram::camera_x, {0x01, 0x1F, 0x00});   // 287
    uint16_t walker = place_door({{object::x, 200}, {object::y, 100}});
    auto frame = [&] { list_1_2a_door_update(walker, field_byte(walker, object::state)); };
    // Frames spent in a state until it moves on.
    auto frames_in = [&](uint8_t state) {
        // Counts the calls up to and including the one that changes the state, so a state left at
        // once gives 1. A state that never ends stops at 400 and fails the comparison.
        int frames = 0;
        while (field_byte(walker, object::state) == state && frames < 400) {
            frame();
            ++frames;
        }
        return frames;
    };
    frame();
    EXPECT_EQ(field_byte(walker, object::state), 1);
    EXPECT_EQ(field_byte(walker, object::facing) & 0x30, 0x20);
    frame();
    EXPECT_EQ(field_byte(walker, object::state), 1);
    set_ram_bytes(ram::camera_x, {0x01, 0x20, 0x00});
    EXPECT_EQ(frames_in(1), 1);
    EXPECT_EQ(frames_in(2), 1);
    EXPECT_EQ(field_word(walker, object::x_speed), 0x0200);
    EXPECT_EQ(field_byte(walker, object::animation), 0x82);
    EXPECT_EQ(frames_in(3), 44);
    EXPECT_EQ(field_byte(walker, object::animation), 0x81);
    // Over a raised or walled floor it waits; bare floor lets it on.
    frame();
    frame();
    EXPECT_EQ(field_byte(walker, object::state), 4);
    // The floor is changed after two waiting frames, and the next call moves on, so the floor is
    // read anew each frame and not just on entering the state.
    fill_floor_map(0x10);
    EXPECT_EQ(frames_in(4), 1);
    EXPECT_EQ(field_byte(walker, object::facing) & 0x30, 0x10);
    EXPECT_EQ(frames_in(5), 1);
    EXPECT_EQ(field_word(walker, object::x_speed), 0x0140);
    EXPECT_EQ(field_word(walker, object::y_speed), 0x0080);
    // The diagonal walk lasts 12 frames, and its last call also clears both speeds.
    EXPECT_EQ(frames_in(6), 12);
    EXPECT_EQ(field_word(walker, object::x_speed), 0);
    EXPECT_EQ(field_word(walker, object::y_speed), 0);
    EXPECT_EQ(field_byte(walker, object::animation), 0x83);
    EXPECT_EQ(field_byte(walker, object::facing) & 0x40, 0x40);
    // Standing for 64 frames ends by setting the leftward speed: 0xFE00 is -0x200 as a signed
    // word, and the 0xFB00 that follows is -0x500.
    EXPECT_EQ(frames_in(7), 64);
    EXPECT_EQ(field_word(walker, object::x_speed), 0xFE00);
    EXPECT_EQ(field_byte(walker, object::animation), 0x82);
    EXPECT_EQ(frames_in(8), 16);
    EXPECT_EQ(field_word(walker, object::x_speed), 0xFB00);
    EXPECT_EQ(field_byte(walker, object::animation), 0x84);
    EXPECT_EQ(frames_in(9), 24);
    EXPECT_EQ(field_word(walker, object::x_speed), 0);
    EXPECT_EQ(field_byte(walker, object::animation), 0x83);
    EXPECT_EQ(frames_in(10), 64);
    EXPECT_EQ(field_word(walker, object::x_speed), 0xFE00);
    EXPECT_EQ(field_byte(walker, object::state), 11);
    // State 11 is the last. It changes neither the state nor the speed, so the walker goes on left
    // until it is off the screen.
    frame();
    EXPECT_EQ(field_byte(walker, object::state), 11);
    EXPECT_EQ(field_word(walker, object::x_speed), 0xFE00);
    // It leaves by the off-screen test.
    set_object_fields(walker, {{object::x, 63}});
    frame();
    EXPECT_EQ(field_byte(walker, object::flags), 0);
}

}  // namespace
