// A scripted bench run of a kind 0xC7 flier with the real walkers: a
// type-0x72 flier placed with variant 0 appears, sweeps above a stand-in
// player following its y, hovers and drops its shot (a list-1 type 0x5E
// object that flies straight off the screen), sweeps again, and after its
// 600 sweeping frames rises away and frees its record. Two runs give the
// same board states.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/core/object_walkers.h"
#include "game/core/stage_flow.h"
#include "game/enemies/fliers.h"
#include "game/objects/sprite_list.h"
#include "tests/game/enemies/flier_fixture.h"

namespace {

using namespace flier_fixture;

constexpr int flier_run_frames = 1800;
constexpr uint8_t thrown_type = 0x5E;
constexpr uint8_t thrown_bank = 0x19;
constexpr uint16_t flier_player_y = 180;

struct FlierRun {
    std::vector<uint64_t> hashes;
    int sweeping_frames = 0;       // frames whose flight time ran
    int hovers = 0;                // entries into state 3
    int shots = 0;
    int shots_gone = 0;
    uint16_t shot_speed = 0;
    uint16_t lowest_y = 0xFFFF, highest_y = 0;
    int freed_frame = -1;
    uint16_t height_when_freed = 0;
};

FlierRun run_flier()
{
    start_bank_18_bench();
    place_flier_data();
    place_banked(bank, 0x7E1C, {100, 120, 140, 160});   // long sweeps between hovers
    place_banked(bank, shot_spawn, {0x00, 0x08, 0x00, 0x00, 0x00, 1, 0x00, thrown_type});
    place_fixed(enemy_banks_at + 0x72, {bank});
    place_fixed(list_1_banks_at + thrown_type, {thrown_bank});
    place_banked(thrown_bank, 0x7E62, {0x5E, 0x81, 0x7E, 0x00, 1, 0});
    place_banked(thrown_bank, 0x7E00, {2, 1, 8, 8, 8, 0, 0, 0});
    uint16_t player = finish_bank_18_bench();
    set_object_fields(player, {{object::y, flier_player_y}});
    set_ram_word(ram::random_word, 0x2345);
    uint16_t flier = place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x72}, {object::y, 200}});

    FlierRun run;
    std::vector<uint16_t> shots_seen;
    step_frames(flier_run_frames, [&] {
        advance_random_word();
        ++ram_byte(ram::frame_counter_low);
        if (ram_byte(ram::frame_counter_low) == 0) ++ram_byte(ram::frame_counter);
        uint8_t state = field_byte(flier, object::state);
        uint16_t flight_left = field_word(flier, flier::flight_time);
        // Stand-in for the animations: the appear pose ends the frame after
        // it starts.
        if (state == 1 && field_byte(flier, object::step) == 1) field_byte(flier, object::animation_flags) |= 0x01;
        bool live = field_byte(flier, object::flags) != 0;
        walk_object_list_1();
        walk_enemy_objects();
        move_objects_and_sprites();
        field_byte(flier, object::animation_flags) = 0;

        if (live && field_word(flier, flier::flight_time) == static_cast<uint16_t>(flight_left - 1)) ++run.sweeping_frames;
        if (state != 3 && field_byte(flier, object::state) == 3) ++run.hovers;
        for (uint16_t slot = 0; slot < 10; ++slot) {
            uint16_t record = object_at_slot(list_1_slot(slot));
            if (field_byte(record, object::flags) == 0 || field_byte(record, object::state) != 0) continue;
            ++run.shots;   // spawned by this frame's flier; it sets itself up in the next walk
        }
        for (uint16_t slot = 0; slot < 10; ++slot) {
            uint16_t record = object_at_slot(list_1_slot(slot));
            if (field_byte(record, object::flags) != 0 && field_byte(record, object::state) == 1)
                run.shot_speed = field_word(record, object::x_speed);
        }
        if (live && run.sweeping_frames > 20 && field_byte(flier, object::flags) != 0) {
            uint16_t y = field_word(flier, object::y);
            if (y < run.lowest_y) run.lowest_y = y;
            if (y > run.highest_y) run.highest_y = y;
        }
        if (live && field_byte(flier, object::flags) == 0) {
            run.freed_frame = static_cast<int>(run.hashes.size());
            run.height_when_freed = field_word(flier, object::z);
        }
        run.hashes.push_back(board_state_hash());
    });
    for (uint16_t slot = 0; slot < 10; ++slot)
        if (field_byte(object_at_slot(list_1_slot(slot)), object::flags) == 0) ++run.shots_gone;
    return run;
}

TEST(FlierRun, SweepsHoversDropsItsShotsAndRisesAwayAfterItsFlightTime)
{
    FlierRun first = run_flier();
    FlierRun second = run_flier();
    ASSERT_EQ(first.hashes.size(), static_cast<size_t>(flier_run_frames));
    EXPECT_EQ(first.hashes, second.hashes);

    EXPECT_EQ(first.sweeping_frames, 600);
    // Sweeps of 100-160 frames: 600 sweeping frames hold 4 to 6 hovers.
    EXPECT_GE(first.hovers, 4);
    EXPECT_LE(first.hovers, 6);
    EXPECT_EQ(first.shots, first.hovers) << "one shot a hover";
    EXPECT_EQ(std::abs(static_cast<int16_t>(first.shot_speed)), 0x400);
    EXPECT_EQ(first.shots_gone, 10) << "every shot has flown off the screen";
    // From y 200 it closes on the player's y one pixel a frame; within 3 of
    // it the table's y speed (+2.0 to +2.06) carries it back out: it stays
    // between the player's y and 3 + 2.06 (and a fraction) beyond it.
    EXPECT_GE(first.lowest_y, flier_player_y);
    EXPECT_LE(first.highest_y, flier_player_y + 6);
    ASSERT_GT(first.freed_frame, 0);
    EXPECT_EQ(first.height_when_freed, 256);
}

}  // namespace
