// A scripted run of the police car and two of its doors through the real
// list walkers and the object mover, with stand-in records: the car drives
// in, stops and raises police_car_stopped; with two players its doors
// release the list entries of thresholds 0 and 1 but not 2; the car waits,
// drives off to the right and is freed off screen. Animations are stood in
// for: each plays 8 frames and then reports its end. Two runs give the same
// board-state hash in every frame.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/core/object_walkers.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/sprite_list.h"
#include "runtime/board/board.h"
#include "tests/game/stage_objects/stage_object_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace stage_object_bench;

constexpr uint8_t car_run_bank = 0x16;
constexpr int car_run_frames = 400;
constexpr uint16_t car_start_x = 100;
constexpr uint8_t drive_frames = 40;
constexpr uint8_t released_enemy_type = 0x04;   // an enemy type without an entry: it only stands

// A door list whose entry for threshold t releases variant t x 16 + door.
void place_run_list(uint16_t address, uint8_t door, std::initializer_list<uint8_t> thresholds)
{
    std::vector<uint8_t> bytes;
    for (uint8_t threshold : thresholds)
        bytes.insert(bytes.end(), {threshold, 0x00, 0x10, 0x00, 0x00, 0x00, 0,
                                   static_cast<uint8_t>(threshold * 16 + door), released_enemy_type});
    bytes.push_back(0x7F);
    place_banked_bytes(car_run_bank, address, bytes);
}

void place_car_run_data()
{
    place_setup(car_run_bank, 0x7F63, 0x30, 0x01);
    place_setup(car_run_bank, 0x7C28, 0x31, 0x02);
    // PoliceCarStart 0: +0x0100 for 40 frames, kind 0x85.
    place_banked(car_run_bank, 0x7F69, {0x01, 0x00, drive_frames, 0x85});
    // PoliceCarDoorStart 0 and 1: any players, delays 4 and 10, lists 0 and 1.
    place_banked(car_run_bank, 0x7C2E, {0, 2, 4, 0, 0, 3, 10, 1});
    place_word(car_run_bank, 0x7C3E, 0x7000);
    place_word(car_run_bank, 0x7C40, 0x7040);
    place_run_list(0x7000, 0, {0, 2});
    place_run_list(0x7040, 1, {1});
    place_fixed(static_cast<uint16_t>(0xF387 + 0x69), {car_run_bank});   // enemy_banks
    place_fixed(static_cast<uint16_t>(0xF4B0 + 0x1A), {car_run_bank});   // object_list_1_banks
}

struct CarRunRecord {
    std::vector<uint64_t> hashes;
    std::vector<uint8_t> car_states;
    std::vector<uint8_t> car_flags;
    std::vector<uint16_t> car_x;
    std::vector<uint8_t> stopped;
    std::vector<size_t> released;   // live enemy records beside the car
    std::set<uint8_t> variants;     // of the released objects
};

CarRunRecord run_police_car()
{
    reset();
    place_car_run_data();
    game_bench_load_tables();
    board_write(board_address::enemy_player_count, 2);
    uint16_t car = place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x69},
                                                {object::x, car_start_x}, {object::y, 100}});
    place_object(list_1_slot(0), {{object::flags, 4}, {object::type, 0x1A}, {object::x, 150}, {object::y, 100},
                                  {object::variant, 0}});
    place_object(list_1_slot(1), {{object::flags, 4}, {object::type, 0x1A}, {object::x, 170}, {object::y, 100},
                                  {object::variant, 1}});
    CarRunRecord record;
    step_frames(car_run_frames, [&] {
        walk_object_list_1();
        walk_enemy_objects();
        step_stand_in_animations();
        move_objects_and_sprites();
        record.hashes.push_back(board_state_hash());
        record.car_states.push_back(field_byte(car, object::state));
        record.car_flags.push_back(field_byte(car, object::flags));
        record.car_x.push_back(field_word(car, object::x));
        record.stopped.push_back(board_read(board_address::police_car_stopped));
        size_t released = 0;
        for (uint16_t i = 1; i < object_slots::enemy_count; ++i) {
            uint16_t enemy = object_at_slot(enemy_slot(i));
            if (field_byte(enemy, object::flags) == 0) continue;
            ++released;
            record.variants.insert(field_byte(enemy, object::variant));
        }
        record.released.push_back(released);
    });
    return record;
}

TEST(PoliceCarRun, TheCarStopsItsDoorsReleaseForTwoPlayersAndItDrivesOff)
{
    CarRunRecord first = run_police_car();
    CarRunRecord second = run_police_car();
    ASSERT_EQ(first.hashes.size(), static_cast<size_t>(car_run_frames));
    EXPECT_EQ(first.hashes, second.hashes);

    // Frame 0 sets it up; frames 1-40 count its drive; the 40th stops it
    // 40 pixels on.
    size_t stop = first_frame_where(first.car_states, 2);
    EXPECT_EQ(stop, static_cast<size_t>(drive_frames));
    EXPECT_EQ(first.car_x[stop], car_start_x + drive_frames);
    EXPECT_EQ(first.car_flags[stop], 0xC0);
    for (size_t i = 0; i < stop; ++i) EXPECT_EQ(first.stopped[i], 0) << "frame " << i;
    for (size_t i = stop; i < first.stopped.size(); ++i) ASSERT_EQ(first.stopped[i], 0xC0) << "frame " << i;

    // Nothing comes out before the stop; the doors wait one frame for the
    // sign, then 4 and 10 frames; the entries of thresholds 0 and 1 come
    // out, not the one of threshold 2.
    EXPECT_EQ(first.released[stop], 0u);
    EXPECT_EQ(first.released[stop + 4], 0u);
    EXPECT_EQ(first.released[stop + 5], 1u);
    EXPECT_EQ(first.released[stop + 10], 1u);
    EXPECT_EQ(first.released[stop + 11], 2u);
    EXPECT_EQ(first.released.back(), 2u);
    EXPECT_EQ(first.variants, (std::set<uint8_t>{0x00, 0x11}));

    // The stop animation (8 frames), 128 frames of waiting, one frame in
    // which the waiting animation has long ended, then off to the right at
    // 2 pixels a frame, no longer hittable, until its entry finds it at the
    // screen's right edge.
    size_t wait = first_frame_where(first.car_states, 3);
    EXPECT_EQ(wait, stop + 9);
    size_t off = first_frame_where(first.car_states, 5);
    EXPECT_EQ(off, wait + 129);
    EXPECT_EQ(first.car_flags[off], 0x80);
    EXPECT_EQ(first.car_x[off + 1], first.car_x[off] + 2);
    size_t gone = first_frame_where(first.car_flags, 0);
    ASSERT_LT(gone, first.car_flags.size());
    EXPECT_EQ(first.car_x[gone - 1], 448);
    EXPECT_EQ(first.car_x[gone - 2], 446);
}

}  // namespace
